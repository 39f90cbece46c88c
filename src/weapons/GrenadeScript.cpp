/*
 * Throws a grenade and runs one of two timed endings. OnCreate draws the throw force and finds the
 * body, and OnStart needs both. An explosive or flash grenade goes through ExplosionTimer to
 * ExplodeNow, which picks a ground effect with a downward ray and then calls Explode; a smoke
 * grenade plays and stops its particles and is removed without exploding. The spin limit and
 * bounce sounds work alongside either ending.
 */
#include "weapons/GrenadeScript.h"

#include "enemies/DamageManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Vector3;

void GrenadeScript::OnCreate() {
  // Overwrites a `throwForce` set earlier; to steer the throw, change the minimum and maximum.
  throwForce = platform::Random::Range(minimumForce, maximumForce);
  body_ = GetComponent<platform::Rigidbody>();
  if (platform::Rigidbody* body = body_.Get())
    body->AddTorque(transform().right() * static_cast<float>(platform::Random::Range(500, 1500)));
}

void GrenadeScript::OnStart() {
  // Uses the facing at this moment, so whoever creates the grenade must have turned it by now.
  if (platform::Rigidbody* body = body_.Get()) body->AddForce(transform().forward() * throwForce);
  // `isSmokeGrenade` is read here once; changing it later does not switch the ending.
  StartSequence(isSmokeGrenade ? SmokeTimer() : ExplosionTimer());
}

void GrenadeScript::OnFixedUpdate() {
  platform::Rigidbody* body = body_.Get();
  if (!body) return;
  const Vector3 spin = body->angularVelocity();
  // Shortens the spin to the limit and keeps its axis; slower spins are untouched.
  if (spin.Magnitude() > MaxSpin) body->SetAngularVelocity(spin.Normalized() * MaxSpin);
}

void GrenadeScript::OnCollisionEnter(platform::Collision& collision) {
  const std::string tag = collision.gameObject ? collision.gameObject->tag() : std::string();
  const GrenadeClips* clips = nullptr;
  // Metal and concrete share the concrete clips here, although SurfaceOf tells them apart for the
  // explosion effect.
  if (tag == metalImpactTag || tag == metalImpactStaticTag || tag == concreteImpactTag ||
      tag == concreteImpactStaticTag)
    clips = &impactConcreteSound;
  else if (tag == dirtImpactTag || tag == dirtImpactStaticTag)
    clips = &impactDirtSound;
  else if (tag == woodImpactTag || tag == woodImpactStaticTag)
    clips = &impactWoodSound;
  platform::AudioSource* source = audioSource.Get();
  if (!source) return;
  // Any other surface keeps the clip of the last bounce.
  if (clips && !clips->empty())
    source->clip = (*clips)[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(clips->size())))];
  source->Play();
}

// Unlike the bounce sounds, this treats "Untagged" ground as concrete. Other unknown tags give
// None, and Enemy is not returned, so `explosionEnemyTemplate` is not chosen through this method.
ExplosionSurface GrenadeScript::SurfaceOf(const std::string& tag) const {
  if (tag == metalImpactTag || tag == metalImpactStaticTag) return ExplosionSurface::Metal;
  if (tag == concreteImpactTag || tag == concreteImpactStaticTag || tag == "Untagged") return ExplosionSurface::Concrete;
  if (tag == woodImpactTag || tag == woodImpactStaticTag) return ExplosionSurface::Wood;
  if (tag == dirtImpactTag || tag == dirtImpactStaticTag) return ExplosionSurface::Dirt;
  return ExplosionSurface::None;
}

// Gives an empty reference for None, which ExplodeNow answers with a log line instead of an
// effect.
const platform::Ref<platform::GameObject>& GrenadeScript::TemplateOf(ExplosionSurface surface) const {
  return ExplosionTemplateFor(*this, surface);
}

platform::Sequence GrenadeScript::ExplosionTimer() {
  co_await platform::Seconds(grenadeTimer);
  ExplodeNow();
}

void GrenadeScript::ExplodeNow() {
  // The flag is set before any work, so a second call while the object still exists does nothing.
  if (exploded_) return;
  exploded_ = true;
  const Vector3 centre = transform().position();
  platform::RaycastHit hit;
  // Looks for ground up to 50 units below. If there is none, no effect is made, but the damage and
  // push below still happen.
  if (platform::Physics::Raycast(centre, Vector3::Down(), hit, 50)) {
    // A hit without an object leaves the previous `groundTag` in place.
    if (hit.gameObject) groundTag = hit.gameObject->tag();
    const ExplosionSurface surface = SurfaceOf(groundTag);
    if (const platform::GameObject* effect = TemplateOf(surface).Get()) {
      // A zero normal has no direction to look along, so up is used instead.
      const Vector3 normal = hit.normal.SqrMagnitude() > 0 ? hit.normal : Vector3::Up();
      platform::Instantiate(*effect, hit.point, platform::Quaternion::LookRotation(normal));
    } else if (platform::Log::Once("GrenadeScript.template." + groundTag)) {
      platform::Log::Warn("GrenadeScript: no explosion effect for ground tagged \"", groundTag, "\"");
    }
  }
  ExplosionSettings s;
  s.centre = centre;
  s.radius = radius;
  s.force = power;
  // Barrels and gas tanks leave this at 0; grenades set it to 3.
  s.upwardsModifier = 3;
  s.zombieDamage = static_cast<float>(damage);
  // Fixed at 10 for the player whatever `damage` is, whereas a zombie takes `damage` in full.
  s.playerDamage = ProjectilePlayerDamage;
  s.enemyTag = enemyImpactTag;
  s.flashbang = isFlashbang;
  const ExplosionResult result = Explode(s);
  if (result.lastZombie) damageManager = result.lastZombie;
  platform::Destroy(gameObject());
}

platform::Sequence GrenadeScript::SmokeTimer() {
  // The three times run one after another, each counted from the end of the one before. With 1, 5
  // and 3 the smoke starts at 1 s, stops at 6 s and the object goes at 9 s.
  co_await platform::Seconds(startSmokeTime);
  if (platform::ParticleSystem* smoke = smokeParticles.Get()) smoke->Play();
  co_await platform::Seconds(stopSmokeTime);
  // Fetched anew after the wait, since the particle system may no longer exist.
  if (platform::ParticleSystem* smoke = smokeParticles.Get()) smoke->Stop();
  // Leaves time for smoke already in the air before the object is destroyed.
  co_await platform::Seconds(destroyTimer);
  platform::Destroy(gameObject());
}

// `exploded` is published as a property through its accessor, unlike the plain fields before it.
void GrenadeScript::Reflect(platform::Reflector<GrenadeScript>& r) {
  r.Field("grenadeTimer", &GrenadeScript::grenadeTimer)
      .Field("explosionMetalTemplate", &GrenadeScript::explosionMetalTemplate)
      .Field("explosionConcreteTemplate", &GrenadeScript::explosionConcreteTemplate)
      .Field("explosionDirtTemplate", &GrenadeScript::explosionDirtTemplate)
      .Field("explosionWoodTemplate", &GrenadeScript::explosionWoodTemplate)
      .Field("explosionEnemyTemplate", &GrenadeScript::explosionEnemyTemplate)
      .Field("metalImpactStaticTag", &GrenadeScript::metalImpactStaticTag)
      .Field("metalImpactTag", &GrenadeScript::metalImpactTag)
      .Field("woodImpactStaticTag", &GrenadeScript::woodImpactStaticTag)
      .Field("woodImpactTag", &GrenadeScript::woodImpactTag)
      .Field("concreteImpactStaticTag", &GrenadeScript::concreteImpactStaticTag)
      .Field("concreteImpactTag", &GrenadeScript::concreteImpactTag)
      .Field("dirtImpactStaticTag", &GrenadeScript::dirtImpactStaticTag)
      .Field("dirtImpactTag", &GrenadeScript::dirtImpactTag)
      .Field("enemyImpactTag", &GrenadeScript::enemyImpactTag)
      .Field("radius", &GrenadeScript::radius)
      .Field("power", &GrenadeScript::power)
      .Field("damage", &GrenadeScript::damage)
      .Field("minimumForce", &GrenadeScript::minimumForce)
      .Field("maximumForce", &GrenadeScript::maximumForce)
      .Field("throwForce", &GrenadeScript::throwForce)
      .Field("isSmokeGrenade", &GrenadeScript::isSmokeGrenade)
      .Field("startSmokeTime", &GrenadeScript::startSmokeTime)
      .Field("stopSmokeTime", &GrenadeScript::stopSmokeTime)
      .Field("destroyTimer", &GrenadeScript::destroyTimer)
      .Field("smokeParticles", &GrenadeScript::smokeParticles)
      .Field("isFlashbang", &GrenadeScript::isFlashbang)
      .Field("audioSource", &GrenadeScript::audioSource)
      .Field("groundTag", &GrenadeScript::groundTag)
      .Field("damageManager", &GrenadeScript::damageManager)
      .Property("exploded", &GrenadeScript::exploded);
}

}  // namespace game
