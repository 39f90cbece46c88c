/*
 * Applies one blast to the colliders a sphere query returns and tallies the effects in an
 * ExplosionResult. Explode sorts the colliders by tag and hands enemy ones to HitZombie, which
 * finds the health component up the tree, or passes to HitMenuZombie when the settings say menu.
 * Barrels and tanks only get a flag, so one blast does not run another inside its own loop.
 */
#include "weapons/Explosion.h"

#include "enemies/DamageManager.h"
#include "enemies/RagdollZombie.h"
#include "menu/MenuDamageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/GasTankScript.h"
#include "weapons/HitFeedback.h"

namespace game {

using platform::GameObject;

namespace {

// The zombie whose collider this is: the nearest health component up the tree.
DamageManager* ZombieHealth(GameObject& object) { return object.GetComponentInParent<DamageManager>(); }

// The main menu's zombies carry their own health component.
void HitMenuZombie(const ExplosionSettings& s, GameObject& object, ExplosionResult& result) {
  MenuDamageManager* health = object.GetComponentInParent<MenuDamageManager>();
  if (!health) return;
  // A dead zombie gets no damage and stays out of the counts. The linked ragdoll is tried first,
  // then one on the health component's own object.
  if (health->isDead) {
    RagdollZombie* ragdoll = health->ragdollZombie.Get();
    if (!ragdoll) ragdoll = health->GetComponent<RagdollZombie>();
    if (ragdoll) ragdoll->RagdollForce(s.force * 0.5f, s.centre, s.radius, 3);
    return;
  }
  // The cast drops any fraction, so 99.9 becomes 99.
  health->ApplyDamage(static_cast<int>(s.zombieDamage));
  health->damageExplosion = true;
  health->explosionForce = s.force;
  health->explosionPosition = s.centre;
  health->explosionRadius = s.radius;
  result.lastMenuZombie = health;
  ++result.zombiesDamaged;
}

void HitZombie(const ExplosionSettings& s, GameObject& object, ExplosionResult& result) {
  if (s.menu) return HitMenuZombie(s, object, result);
  DamageManager* health = ZombieHealth(object);
  if (!health) return;  // only pushed (step 1 already ran for its body)
  if (health->isDead) {
    if (auto* ragdoll = health->GetComponent<RagdollZombie>())
      ragdoll->RagdollForce(s.force * 0.5f, s.centre, s.radius, 3);
    return;
  }
  // A zombie comes here once per collider in the sphere: three colliders at zombieDamage 40 make
  // three calls, 120 in all. If isDead turns true in between, the remaining colliders push the
  // ragdoll instead.
  health->ApplyDamage(s.zombieDamage);
  HitFeedback::Note();
  health->damageExplosion = true;
  health->explosionForce = s.force;
  health->explosionPosition = s.centre;
  health->explosionRadius = s.radius;
  result.lastZombie = health;
  ++result.zombiesDamaged;
}

}  // namespace

ExplosionResult Explode(const ExplosionSettings& s) {
  ExplosionResult result;
  for (platform::Collider* collider : platform::Physics::OverlapSphere(s.centre, s.radius)) {
    // Skipped before the count, so collidersVisited leaves out marked colliders and those on
    // marked objects.
    if (!collider || collider->IsMarked()) continue;
    GameObject& object = collider->gameObject();
    if (object.IsMarked()) continue;
    ++result.collidersVisited;
    // The tag is read from the collider's own object although health is searched up the tree, so a
    // limb must carry the tag itself to count as an enemy.
    const bool enemy = object.CompareTag(s.enemyTag);
    if (!enemy)
      if (platform::Rigidbody* body = collider->attachedRigidbody()) {
        body->AddExplosionForce(s.force, s.centre, s.radius, s.upwardsModifier);
        ++result.bodiesPushed;
      }
    if (s.flashbang && object.CompareTag("Player"))
      if (auto* flash = object.GetComponent<FlashbangEffectScript>())
        if (!flash->isBlinded) flash->isBlinded = true;
    if (object.CompareTag("ExplosiveBarrel")) {
      if (auto* barrel = object.GetComponent<ExplosiveBarrelScript>()) barrel->explode = true;
      else if (platform::Log::Once("Explosion.barrel." + object.name()))
        platform::Log::Warn("Explosion: ", object.name(), " is tagged ExplosiveBarrel but has no barrel script");
    }
    if (object.CompareTag("GasTank")) {
      if (auto* tank = object.GetComponent<GasTankScript>()) tank->isHit = true;
      else if (platform::Log::Once("Explosion.tank." + object.name()))
        platform::Log::Warn("Explosion: ", object.name(), " is tagged GasTank but has no gas tank script");
    }
    if (enemy) HitZombie(s, object, result);
    // The health component must sit on the tagged object itself; parents are not searched here,
    // unlike for zombies.
    if (!s.menu && object.CompareTag("Player"))
      if (auto* health = object.GetComponent<DamageManager>()) health->ApplyDamage(s.playerDamage);
  }
  return result;
}

}  // namespace game
