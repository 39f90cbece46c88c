#pragma once
// The trigger volume in front of a barricade place: every zombie collider
// (tagged "Enemy") that enters tells its zombie which barricade it stands at,
// so the zombie checks the nailed planks every frame and attacks them.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class PlankPlace;
class SmartZombieAI;

class PlankZombie : public platform::Component {
  SKORRIN_COMPONENT(PlankZombie)
 public:
  platform::Ref<PlankPlace> plankPlace;  // the barricade of this volume
  platform::Ref<SmartZombieAI> zombieAI;  // the zombie that entered or left last

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  static void Reflect(platform::Reflector<PlankZombie>& r);
};

}  // namespace game
