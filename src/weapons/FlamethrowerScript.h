#pragma once
// On the flamethrower's particle system: every particle contact with an
// enemy burns it for `damage`, and a zombie killed this way falls limp with
// the burnt look.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class DamageManager;

class FlamethrowerScript : public platform::Component {
  SKORRIN_COMPONENT(FlamethrowerScript)
 public:
  int damage = 100;  // per particle contact
  platform::Ref<DamageManager> damageManager;

  void OnParticleCollision(platform::GameObject& other) override;

  static void Reflect(platform::Reflector<FlamethrowerScript>& r);
};

}  // namespace game
