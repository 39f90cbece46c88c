#pragma once
// The line over the interface while the player's progress cannot be saved
// (the store opened read-only or not at all, or its writes failing): shown
// and hidden by the store's state each frame, in the current language.

#include "platform/core/Component.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace content {

class SaveWarning : public platform::Component {
  SKORRIN_COMPONENT(SaveWarning)
 public:
  void OnLateUpdate() override;
  static void Reflect(platform::Reflector<SaveWarning>& r);
};

/// Adds the line `top` units below the top edge of `canvas`, over what the
/// canvas holds so far.
void AddSaveWarning(platform::World& world, platform::GameObject& canvas, float top);

}  // namespace content
