/*
 * Gives a plank its hit points from the balance table, takes damage, and breaks the plank once it
 * is nailed and worn down. ApplyDamage only lowers the number; OnUpdate notices the result and
 * calls DestroyPlank, which finds the slot to free through indexPlace and indexPlank, both written
 * when the plank was launched.
 */
#include "barricades/PlankManager.h"

#include "balance/BalanceSettings.h"
#include "barricades/PlankPlace.h"
#include "gameplay/GameplayManager.h"
#include "platform/core/World.h"

namespace game {

void PlankManager::OnStart() {
  gameManager = GameplayManager::instantiate.Get();
  HP = currentHP = static_cast<float>(BalanceSettings::GetPlanksSettings(plankID, 0));
}

void PlankManager::OnUpdate() {
  // A plank of no hit points breaks only once it has landed, never in flight.
  if (onPlace && currentHP <= 0) {
    // A hit of 50 on 30 hit points leaves -20, which is brought back to 0 here.
    currentHP = 0;
    DestroyPlank();
  }
}

void PlankManager::ApplyDamage(float damage) {
  if (currentHP <= 0) return;
  currentHP -= damage;
}

void PlankManager::DestroyPlank() {
  platform::World& world = platform::World::Current();
  for (PlankPlace* place : world.FindObjectsOfType<PlankPlace>()) {
    if (place->placeIndex != indexPlace) continue;
    if (indexPlank >= 0 && static_cast<size_t>(indexPlank) < place->plankPlaces.size())
      place->plankPlaces[static_cast<size_t>(indexPlank)].onPlace = false;
    // Lets a place that had run out of empty slots show its nail button again.
    place->needShow = true;
  }
  if (destroyEffect)
    platform::Instantiate(*destroyEffect, transform().position(), transform().rotation());
  // From here CheckPlankForDamage passes over this plank, and OnUpdate cannot break it twice.
  onPlace = false;
  world.Destroy(gameObject());
}

void PlankManager::Reflect(platform::Reflector<PlankManager>& r) {
  r.Field("plankID", &PlankManager::plankID)
      .Field("HP", &PlankManager::HP)
      .Field("currentHP", &PlankManager::currentHP)
      .Field("indexPlank", &PlankManager::indexPlank)
      .Field("indexPlace", &PlankManager::indexPlace)
      .Field("onPlace", &PlankManager::onPlace)
      .Op("ApplyDamage", &PlankManager::ApplyDamage);
}

}  // namespace game
