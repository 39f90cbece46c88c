/*
 * Deals a fixed lethal amount of damage to the object tagged "Player" when it enters the trigger,
 * through the health component looked up at start.
 */
#include "gameplay/DeathCollider.h"

#include "enemies/DamageManager.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace game {

using namespace platform;

void DeathCollider::OnStart() {
  if (GameObject* player = World::Current().FindWithTag("Player")) playerDamage = player->GetComponent<DamageManager>();
}

void DeathCollider::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // Covers a player who was missing, or lacked the component, when OnStart looked.
  if (!playerDamage) playerDamage = other.gameObject().GetComponent<DamageManager>();
  if (DamageManager* damage = playerDamage.Get()) damage->ApplyDamage(LethalDamage);
}

void DeathCollider::Reflect(Reflector<DeathCollider>& r) { r.Field("playerDamage", &DeathCollider::playerDamage); }

}  // namespace game
