#pragma once
// Marks the object whose ears the game hears with: the first enabled
// AudioListener on an active object (scene order) places the listener each
// frame. Put it on the active camera's object.

#include "platform/core/Component.h"

namespace platform {

class AudioListener : public Component {
  SKORRIN_COMPONENT(AudioListener)
 public:
  static void Reflect(Reflector<AudioListener>&) {}
};

}  // namespace platform
