/*
 * Turns the `explode` flag into one delayed blast. The update polls the flag and starts a
 * sequence, which waits, copies the barrel's fields into an ExplosionSettings and hands that to
 * Explode. `routineStarted` is set at the first start and not cleared here, so the flag staying
 * set does not start a second sequence.
 */
#include "weapons/ExplosiveBarrelScript.h"

#include "enemies/DamageManager.h"
#include "menu/MenuDamageManager.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kit/ObjectPool.h"
#include "weapons/Explosion.h"

namespace game {

void ExplosiveBarrelScript::OnUpdate() {
  if (explode && !routineStarted) {
    // The delay is drawn when it is needed, not every frame: a barrel that
    // stands still leaves the shared random sequence to everything else.
    randomTime = platform::Random::Range(minTime, maxTime);
    routineStarted = true;
    StartSequence(Explosion());
  }
}

platform::Sequence ExplosiveBarrelScript::Explosion() {
  co_await platform::Seconds(randomTime);
  // Read after the wait, so a barrel that was pushed meanwhile explodes where it is now.
  const platform::Vector3 centre = transform().position();
  const platform::Quaternion rotation = transform().rotation();
  platform::ObjectPool::Spawn(destroyedBarrelPool, centre, rotation);
  ExplosionSettings s;
  s.centre = centre;
  s.radius = explosionRadius;
  s.force = explosionForce;
  s.zombieDamage = static_cast<float>(damage);
  // With the default damage of 100 a zombie takes 100 and the player 100 / 4 = 25; a damage of 3
  // would give the player 0.
  s.playerDamage = static_cast<float>(ExplosivePlayerDamage(damage));
  s.menu = menu;
  const ExplosionResult result = Explode(s);
  // A null result means no such zombie was hit, and the earlier reference is kept.
  if (result.lastZombie) damageManager = result.lastZombie;
  if (result.lastMenuZombie) menuDamageManager = result.lastMenuZombie;
  platform::ObjectPool::Spawn(explosionPool, centre, rotation);
  // Comes last because the steps above still use this object's transform and fields.
  platform::Destroy(gameObject());
}

void ExplosiveBarrelScript::Reflect(platform::Reflector<ExplosiveBarrelScript>& r) {
  r.Field("randomTime", &ExplosiveBarrelScript::randomTime)
      .Field("routineStarted", &ExplosiveBarrelScript::routineStarted)
      .Field("explode", &ExplosiveBarrelScript::explode)
      .Field("menu", &ExplosiveBarrelScript::menu)
      .Field("explosionPool", &ExplosiveBarrelScript::explosionPool)
      .Field("destroyedBarrelPool", &ExplosiveBarrelScript::destroyedBarrelPool)
      .Field("minTime", &ExplosiveBarrelScript::minTime)
      .Field("maxTime", &ExplosiveBarrelScript::maxTime)
      .Field("explosionRadius", &ExplosiveBarrelScript::explosionRadius)
      .Field("explosionForce", &ExplosiveBarrelScript::explosionForce)
      .Field("damage", &ExplosiveBarrelScript::damage)
      .Field("damageManager", &ExplosiveBarrelScript::damageManager)
      .Field("menuDamageManager", &ExplosiveBarrelScript::menuDamageManager);
}

}  // namespace game
