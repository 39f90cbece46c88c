/*
 * Turns particle contacts into damage on the health component at or above the struck object, then
 * overwrites its death record.
 */
#include "weapons/FlamethrowerScript.h"

#include "enemies/DamageManager.h"
#include "platform/core/GameObject.h"
#include "weapons/HitFeedback.h"

namespace game {

void FlamethrowerScript::OnParticleCollision(platform::GameObject& other) {
  if (!other.CompareTag("Enemy")) return;
  DamageManager* health = other.GetComponentInParent<DamageManager>();
  // Returning here keeps a zombie that died another way from turning burnt.
  if (!health || health->isDead) return;
  damageManager = health;
  health->ApplyDamage(static_cast<float>(damage));
  HitFeedback::Note();
  // Killed by fire: no push, the burnt look.
  health->damageForce = platform::Vector3::Zero();
  // Clears the mark an earlier, survived explosion may have left.
  health->damageExplosion = false;
  health->isBurnt = true;
}

void FlamethrowerScript::Reflect(platform::Reflector<FlamethrowerScript>& r) {
  r.Field("damage", &FlamethrowerScript::damage).Field("damageManager", &FlamethrowerScript::damageManager);
}

}  // namespace game
