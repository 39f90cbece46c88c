/*
 * Heals the player with a kit and adds kits to the inventory. Both operations first call
 * FindCollaborators, so they work whether or not OnCreate has run.
 */
#include "loot/MedicBagLoot.h"

#include "enemies/DamageManager.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace game {

using namespace platform;

void MedicBagLoot::OnCreate() { FindCollaborators(); }

// The kit item's object is usually inactive (kits are used, not held), so
// its creation may come late: every use looks the collaborators up again if needed.
void MedicBagLoot::FindCollaborators() {
  // Each reference is searched for only while it is empty, so repeated calls keep what was found
  // and fill in what was missing.
  if (!itemData) itemData = Ref<ItemData>(GetComponent<ItemData>());
  // Zero counts as not set; an itemID already given another value is kept.
  if (itemData && itemID == 0) itemID = itemData->itemID;
  if (!damageManagerPlayer)
    if (GameObject* player = FindWithTag("Player"))
      damageManagerPlayer = Ref<DamageManager>(player->GetComponent<DamageManager>());
  if (!playerInventory) playerInventory = Ref<PlayerInventory>(FindObjectOfType<PlayerInventory>());
}

bool MedicBagLoot::UseMedicBag() {
  FindCollaborators();
  DamageManager* health = damageManagerPlayer.Get();
  if (!health) {
    Log::Info("MedicBagLoot: no player health to heal");
    return false;
  }
  return health->HealPlayer(healthPoint);
}

void MedicBagLoot::AddMedicBag(int count) {
  FindCollaborators();
  PlayerInventory* inventory = playerInventory.Get();
  if (!inventory) return;
  itemCollector = inventory->GetItemByItemID(itemID);
  // Without an inventory entry for this item, nothing is added or stored.
  if (!itemCollector) return;
  itemCollector->count += count;
  // Stores the new total, not the amount added: 3 kits plus 2 stores 5.
  PrefStore::Current().SetInt("MedicBagCount", itemCollector->count);
}

void MedicBagLoot::Reflect(Reflector<MedicBagLoot>& r) {
  r.Field("healthPoint", &MedicBagLoot::healthPoint)
      .Field("itemID", &MedicBagLoot::itemID)
      .Field("damageManagerPlayer", &MedicBagLoot::damageManagerPlayer)
      .Op("UseMedicBag", &MedicBagLoot::UseMedicBag)
      .Op("AddMedicBag", &MedicBagLoot::AddMedicBag);
}

}  // namespace game
