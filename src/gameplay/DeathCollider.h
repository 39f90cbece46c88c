#pragma once
// A volume that kills the player who falls into it (the broken floor over a
// cellar): 10000 damage through the player's health component.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class DamageManager;

class DeathCollider : public platform::Component {
  SKORRIN_COMPONENT(DeathCollider)
 public:
  static constexpr float LethalDamage = 10000;
  platform::Ref<DamageManager> playerDamage;  // found at start

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;

  static void Reflect(platform::Reflector<DeathCollider>& r);
};

}  // namespace game
