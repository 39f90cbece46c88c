#pragma once
// The explosion procedure shared by rockets, launcher shells, hand grenades,
// explosive barrels and gas tanks: every collider within the radius of the
// centre (all layers, no line of sight) is visited once, in this order of
// steps per collider:
//   1. not tagged as an enemy and on a rigid body: the body gets the explosion
//      impulse (force, centre, radius, upwards modifier);
//   2. flash grenades: the player's flashbang effect is set blinded;
//   3. "ExplosiveBarrel" / "GasTank": their `explode` / `isHit` flag is set, so
//      chains go off on later frames;
//   4. enemies: a dead zombie's ragdoll is pushed with half the force; a live
//      one takes `zombieDamage` (full, no falloff; once per collider) and its
//      death-impulse record becomes this explosion;
//   5. "Player": its own health component takes `playerDamage`.
// The caller destroys the explosive afterwards.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

namespace game {

class DamageManager;
class MenuDamageManager;

struct ExplosionSettings {
  platform::Vector3 centre;
  float radius = 0;
  float force = 0;
  float upwardsModifier = 0;
  float zombieDamage = 0;
  float playerDamage = 0;
  std::string enemyTag = "Enemy";
  bool flashbang = false;
  /// The main menu's barrels: zombies there carry the menu's health component
  /// (MenuDamageManager), and there is no player.
  bool menu = false;
};

struct ExplosionResult {
  int collidersVisited = 0;
  int zombiesDamaged = 0;  // damage calls made (one per collider of a live zombie)
  int bodiesPushed = 0;
  /// The last zombie health component hit (the explosive's `damageManager`).
  DamageManager* lastZombie = nullptr;
  MenuDamageManager* lastMenuZombie = nullptr;
};

ExplosionResult Explode(const ExplosionSettings& settings);

/// The player's damage from a barrel or gas tank: a quarter, by integer division.
constexpr int ExplosivePlayerDamage(int damage) { return damage / 4; }
/// The player's damage from a rocket, shell or hand grenade.
inline constexpr float ProjectilePlayerDamage = 10;

/// The five surfaces an explosion effect is made for.
enum class ExplosionSurface { None, Metal, Concrete, Wood, Dirt, Enemy };

/// The one of five blast templates that belongs to `surface` (an empty reference for None).
template <class Owner>
const platform::Ref<platform::GameObject>& ExplosionTemplateFor(const Owner& owner, ExplosionSurface surface) {
  static const platform::Ref<platform::GameObject> none;
  switch (surface) {
    case ExplosionSurface::Metal: return owner.explosionMetalTemplate;
    case ExplosionSurface::Concrete: return owner.explosionConcreteTemplate;
    case ExplosionSurface::Wood: return owner.explosionWoodTemplate;
    case ExplosionSurface::Dirt: return owner.explosionDirtTemplate;
    case ExplosionSurface::Enemy: return owner.explosionEnemyTemplate;
    case ExplosionSurface::None: break;
  }
  return none;
}

}  // namespace game
