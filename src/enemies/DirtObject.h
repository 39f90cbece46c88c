#pragma once
// The clump a throwing zombie hurls: its trigger notes that it touched the
// player; the thrower reads and clears the flag.

#include "platform/core/Component.h"

namespace game {

class DirtObject : public platform::Component {
  SKORRIN_COMPONENT(DirtObject)
 public:
  bool isCollision = false;

  void OnTriggerEnter(platform::Collider& other) override;
  static void Reflect(platform::Reflector<DirtObject>& r);
};

}  // namespace game
