/*
 * Burns a tank that was hit, then blows it up. OnUpdate does nothing until `isHit` is set; the
 * first burning frame draws the spin, lights the lamp and starts the Explosion sequence, and the
 * following frames keep pushing and turning the tank until that sequence destroys it.
 * `routineStarted` marks the first burning frame, so it has to be set after the draw that depends
 * on it.
 */
#include "weapons/GasTankScript.h"

#include <algorithm>

#include "enemies/DamageManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/kit/ObjectPool.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "weapons/Explosion.h"

namespace game {

void GasTankScript::OnStart() {
  // Cached for the push in OnUpdate, which is skipped if the tank has no body.
  body_ = GetComponent<platform::Rigidbody>();
  if (platform::Light* light = lightObject.Get()) light->intensity = 0;
}

void GasTankScript::OnUpdate() {
  if (!isHit) return;
  // The spin is drawn at the first burning frame rather than at start: a tank
  // that is never hit leaves the shared random sequence to everything else.
  if (!routineStarted) randomValue = static_cast<float>(platform::Random::Range(-50, 50));
  const float dt = platform::Time::deltaTime();
  // Grows by 1 per second up to the cap. With the defaults it gets to about 2.5 before the 2.5 s
  // timer ends, so the cap of 6 is not reached.
  randomRotationValue = std::min(randomRotationValue + dt, maxRotationSpeed);
  // Pushes against the tank's own up direction, so the path bends as the tank turns. A 0.02 s
  // frame gives 1200 * 0.02 = 24.
  if (platform::Rigidbody* body = body_.Get()) body->AddForce(-transform().up() * (moveSpeed * dt));
  transform().Rotate({randomRotationValue, 0, randomValue * rotationSpeed * dt});
  if (platform::ParticleSystem* flame = flameParticles.Get()) flame->Play();
  if (platform::ParticleSystem* smoke = smokeParticles.Get()) smoke->Play();
  if (platform::AudioSource* hiss = flameSound.Get()) {
    // Adds 0.5 per second, about 1.25 over the default burn.
    hiss->SetPitch(hiss->pitch() + audioPitchIncrease * dt);
    // This branch runs on each burning frame; the flag keeps the hiss from starting over.
    if (!audioHasPlayed) {
      audioHasPlayed = true;
      hiss->Play();
    }
  }
  if (!routineStarted) {
    routineStarted = true;
    StartSequence(Explosion());
    if (platform::Light* light = lightObject.Get()) light->intensity = 3;
  }
}

platform::Sequence GasTankScript::Explosion() {
  co_await platform::Seconds(explosionTimer);
  // Read after the burn, so wreck, damage and blast all appear where the tank has flown to, not
  // where it was hit.
  const platform::Vector3 centre = transform().position();
  const platform::Quaternion rotation = transform().rotation();
  platform::ObjectPool::Spawn(destroyedGasTankPool, centre, rotation);
  ExplosionSettings s;
  s.centre = centre;
  s.radius = explosionRadius;
  s.force = explosionForce;
  s.zombieDamage = static_cast<float>(damage);
  // The default damage of 100 becomes 25 for the player.
  s.playerDamage = static_cast<float>(ExplosivePlayerDamage(damage));
  const ExplosionResult result = Explode(s);
  if (result.lastZombie) damageManager = result.lastZombie;
  platform::ObjectPool::Spawn(explosionPool, centre, rotation);
  platform::Destroy(gameObject());
}

void GasTankScript::OnCollisionEnter(platform::Collision&) {
  // Does not depend on `isHit`: a tank that is merely knocked about clanks as well.
  if (platform::AudioSource* clank = impactSound.Get()) clank->Play();
}

void GasTankScript::Reflect(platform::Reflector<GasTankScript>& r) {
  r.Field("randomRotationValue", &GasTankScript::randomRotationValue)
      .Field("randomValue", &GasTankScript::randomValue)
      .Field("routineStarted", &GasTankScript::routineStarted)
      .Field("isHit", &GasTankScript::isHit)
      .Field("explosionPool", &GasTankScript::explosionPool)
      .Field("destroyedGasTankPool", &GasTankScript::destroyedGasTankPool)
      .Field("explosionTimer", &GasTankScript::explosionTimer)
      .Field("rotationSpeed", &GasTankScript::rotationSpeed)
      .Field("maxRotationSpeed", &GasTankScript::maxRotationSpeed)
      .Field("moveSpeed", &GasTankScript::moveSpeed)
      .Field("audioPitchIncrease", &GasTankScript::audioPitchIncrease)
      .Field("explosionRadius", &GasTankScript::explosionRadius)
      .Field("explosionForce", &GasTankScript::explosionForce)
      .Field("lightObject", &GasTankScript::lightObject)
      .Field("flameParticles", &GasTankScript::flameParticles)
      .Field("smokeParticles", &GasTankScript::smokeParticles)
      .Field("flameSound", &GasTankScript::flameSound)
      .Field("impactSound", &GasTankScript::impactSound)
      .Field("audioHasPlayed", &GasTankScript::audioHasPlayed)
      .Field("damage", &GasTankScript::damage)
      .Field("damageManager", &GasTankScript::damageManager);
}

}  // namespace game
