/*
 * Gives a body one push, then follows it through the physics steps until a contact ends its
 * flight. The contact is either reported by the physics or found by a ray along the coming step,
 * and both kinds go through OnCollisionEnter, where `exploded_` lets just the first one pass. That
 * one picks an effect by tag, applies the blast through Explode and destroys the object. Without a
 * contact, the timer started at creation destroys it.
 */
#include "weapons/ProjectileScript.h"

#include "enemies/DamageManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Vector3;

void ProjectileScript::OnCreate() {
  body_ = GetComponent<platform::Rigidbody>();
  if (platform::Rigidbody* body = body_.Get()) body->AddForce(transform().forward() * force);
  StartSequence(Despawn());
}

platform::Sequence ProjectileScript::Despawn() {
  co_await platform::Seconds(despawnTime);
  platform::Destroy(gameObject());
}

void ProjectileScript::OnFixedUpdate() {
  platform::Rigidbody* body = body_.Get();
  if (!body || exploded_) return;
  const Vector3 v = body->velocity();
  // A body at rest has no direction for LookRotation, and its zero speed would be a divisor below.
  // Written as a negation, the test also turns away NaN.
  if (!(v.SqrMagnitude() > 0)) return;
  body->SetRotation(platform::Quaternion::LookRotation(v));
  // A fast rocket crosses a thin wall within one step: look ahead along this
  // step's path and take what it would pass through as the contact.
  const float speed = v.Magnitude();
  platform::RaycastHit hit;
  // The ray covers one step's travel: at 100 units per second and a step of 0.02 s it is 2 units
  // long. A hit on the projectile's own children does not count, or its own colliders could set it
  // off.
  if (platform::Physics::Raycast(transform().position(), v / speed, hit, speed * platform::Time::fixedDeltaTime(),
                                 SweepLayers) &&
      hit.gameObject && !hit.gameObject->transform().IsChildOf(transform())) {
    // Copies the ray hit into a Collision so that OnCollisionEnter handles it like a real contact.
    // Passing `v` as the relative velocity treats the object hit as standing still.
    platform::Collision contact;
    contact.collider = hit.collider;
    contact.gameObject = hit.gameObject;
    contact.rigidbody = hit.rigidbody;
    contact.point = hit.point;
    contact.normal = hit.normal;
    contact.relativeVelocity = v;
    OnCollisionEnter(contact);
  }
}

// The tests run in order, so a tag set for two surfaces takes the earlier one. Besides the
// configurable tags some fixed names match: "Door" gives wood and "Player" gives the enemy effect.
ExplosionSurface ProjectileScript::SurfaceOf(const std::string& tag) const {
  if (tag == metalImpactTag || tag == metalImpactStaticTag) return ExplosionSurface::Metal;
  if (tag == concreteImpactTag || tag == concreteImpactStaticTag || tag == "Untagged" || tag == "Wall")
    return ExplosionSurface::Concrete;
  if (tag == woodImpactTag || tag == woodImpactStaticTag || tag == "Door") return ExplosionSurface::Wood;
  if (tag == dirtImpactTag || tag == dirtImpactStaticTag) return ExplosionSurface::Dirt;
  if (tag == enemyImpactTag || tag == "Enemy (Static)" || tag == "Player") return ExplosionSurface::Enemy;
  return ExplosionSurface::None;
}

const platform::Ref<platform::GameObject>& ProjectileScript::TemplateOf(ExplosionSurface surface) const {
  return ExplosionTemplateFor(*this, surface);
}

void ProjectileScript::OnCollisionEnter(platform::Collision& collision) {
  // A second contact in the same step (or before the object is freed) must not
  // explode again.
  if (exploded_) return;
  // Set before the effect and the blast, so a contact that arrives while they run already finds it
  // true.
  exploded_ = true;
  // A contact without an object is treated as "Untagged", which SurfaceOf maps to concrete.
  const std::string tag = collision.gameObject ? collision.gameObject->tag() : std::string("Untagged");
  const platform::Ref<platform::GameObject>& effect = TemplateOf(SurfaceOf(tag));
  if (const platform::GameObject* original = effect.Get()) {
    // A zero normal has no direction to look along, so the effect then faces up.
    const Vector3 normal = collision.normal.SqrMagnitude() > 0 ? collision.normal : Vector3::Up();
    platform::Instantiate(*original, collision.point, platform::Quaternion::LookRotation(normal));
  } else if (platform::Log::Once("ProjectileScript.template." + tag)) {
    // Warned once per tag; the blast below still happens without a visible effect.
    platform::Log::Warn("ProjectileScript: no explosion effect for a contact tagged \"", tag, "\"");
  }
  ExplosionSettings s;
  // The blast is centred on the projectile, not on the contact point, which the look-ahead may
  // place up to one step further on.
  s.centre = transform().position();
  s.radius = radius;
  s.force = power;
  s.upwardsModifier = 3;
  s.zombieDamage = static_cast<float>(damage);
  s.playerDamage = ProjectilePlayerDamage;
  s.enemyTag = enemyImpactTag;
  const ExplosionResult result = Explode(s);
  // A blast that met no zombie leaves the earlier reference in place.
  if (result.lastZombie) damageManager = result.lastZombie;
  platform::Destroy(gameObject());
}

void ProjectileScript::Reflect(platform::Reflector<ProjectileScript>& r) {
  r.Field("explosionMetalTemplate", &ProjectileScript::explosionMetalTemplate)
      .Field("explosionConcreteTemplate", &ProjectileScript::explosionConcreteTemplate)
      .Field("explosionDirtTemplate", &ProjectileScript::explosionDirtTemplate)
      .Field("explosionWoodTemplate", &ProjectileScript::explosionWoodTemplate)
      .Field("explosionEnemyTemplate", &ProjectileScript::explosionEnemyTemplate)
      .Field("metalImpactStaticTag", &ProjectileScript::metalImpactStaticTag)
      .Field("metalImpactTag", &ProjectileScript::metalImpactTag)
      .Field("woodImpactStaticTag", &ProjectileScript::woodImpactStaticTag)
      .Field("woodImpactTag", &ProjectileScript::woodImpactTag)
      .Field("concreteImpactStaticTag", &ProjectileScript::concreteImpactStaticTag)
      .Field("concreteImpactTag", &ProjectileScript::concreteImpactTag)
      .Field("dirtImpactStaticTag", &ProjectileScript::dirtImpactStaticTag)
      .Field("dirtImpactTag", &ProjectileScript::dirtImpactTag)
      .Field("enemyImpactTag", &ProjectileScript::enemyImpactTag)
      .Field("force", &ProjectileScript::force)
      .Field("despawnTime", &ProjectileScript::despawnTime)
      .Field("radius", &ProjectileScript::radius)
      .Field("power", &ProjectileScript::power)
      .Field("damage", &ProjectileScript::damage)
      .Field("damageManager", &ProjectileScript::damageManager)
      .Property("exploded", &ProjectileScript::exploded);
}

}  // namespace game
