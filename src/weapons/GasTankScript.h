#pragma once
// A gas tank. Anything that hits it sets `isHit`: it then burns, spins and
// flies off with a rising hiss, and `explosionTimer` seconds later leaves a
// wreck from `destroyedGasTankPool`, explodes, shows a blast from
// `explosionPool` and is destroyed.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class AudioSource;
class Light;
class ParticleSystem;
class Rigidbody;
}  // namespace platform

namespace game {

class DamageManager;

class GasTankScript : public platform::Component {
  SKORRIN_COMPONENT(GasTankScript)
 public:
  float randomRotationValue = 0;
  float randomValue = 0;
  bool routineStarted = false;
  bool isHit = false;  // set by anything that hits the tank
  std::string explosionPool = "ExplosionPool";
  std::string destroyedGasTankPool = "GasTankWreckPool";
  float explosionTimer = 2.5f;  // seconds of burning before the explosion
  float rotationSpeed = 8;
  float maxRotationSpeed = 6;
  float moveSpeed = 1200;
  float audioPitchIncrease = 0.5f;  // per second
  float explosionRadius = 12.5f;
  float explosionForce = 4000;
  platform::Ref<platform::Light> lightObject;
  platform::Ref<platform::ParticleSystem> flameParticles;
  platform::Ref<platform::ParticleSystem> smokeParticles;
  platform::Ref<platform::AudioSource> flameSound;
  platform::Ref<platform::AudioSource> impactSound;
  bool audioHasPlayed = false;
  int damage = 100;
  platform::Ref<DamageManager> damageManager;

  void OnStart() override;
  void OnUpdate() override;
  void OnCollisionEnter(platform::Collision& collision) override;

  static void Reflect(platform::Reflector<GasTankScript>& r);

 private:
  platform::Sequence Explosion();
  platform::Ref<platform::Rigidbody> body_;
};

}  // namespace game
