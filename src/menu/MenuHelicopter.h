#pragma once
// The menu's helicopter: spins its rotors, flies towards "HelicopterPoint" and
// is removed once it is within 5 units of it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class MenuHelicopter : public platform::Component {
  SKORRIN_COMPONENT(MenuHelicopter)
 public:
  static constexpr float ArrivalDistance = 5;

  platform::Ref<platform::GameObject> rotorMain;
  platform::Ref<platform::GameObject> rotorTail;
  platform::Ref<platform::GameObject> point;

  void OnStart() override;
  void OnUpdate() override;

  static void Reflect(platform::Reflector<MenuHelicopter>& r);
};

}  // namespace game
