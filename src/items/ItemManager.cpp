/*
 * Answers lookups in the scene's item list and fills in prices from the balance tables. The ID
 * searches go through GetIndexByID and then GetItem, so an unknown ID passes through as -1 and
 * ends as null.
 */
#include "items/ItemManager.h"

#include "balance/BalanceSettings.h"

namespace game {

using namespace platform;

void ItemManager::OnEnable() {
  // Prices come from the balance tables once, when the registry is first
  // enabled; scene prices are always replaced (no record gives 0).
  if (pricesSet_) return;
  // Set before the loop, so enabling the object again keeps the prices as they are.
  pricesSet_ = true;
  for (const Ref<ItemData>& entry : itemsList) {
    ItemData* item = entry.Get();
    // Empty list positions are skipped, not removed, so the indices of the other items stay put.
    if (!item) continue;
    item->priceItem = BalanceSettings::GetItemsSettings(item->itemID, 0);
    item->priceUnit = BalanceSettings::GetItemsSettings(item->itemID, 1);
  }
}

ItemData* ItemManager::GetItem(int index) const {
  // This range check is what lets GetItemDataByID hand over -1 unchecked.
  if (index < 0 || index >= static_cast<int>(itemsList.size())) return nullptr;
  return itemsList[static_cast<size_t>(index)].Get();
}

int ItemManager::GetIndexByID(int itemID) const {
  for (size_t i = 0; i < itemsList.size(); ++i)
    if (const ItemData* item = itemsList[i].Get(); item && item->itemID == itemID) return static_cast<int>(i);
  return -1;
}

int ItemManager::GetIndexByData(const ItemData* item) const { return item ? GetIndexByID(item->itemID) : -1; }

ItemData* ItemManager::GetItemDataByID(int itemID) const { return GetItem(GetIndexByID(itemID)); }

ItemData* ItemManager::CloneItemData(const ItemData* item) const { return item ? GetItemDataByID(item->itemID) : nullptr; }

void ItemManager::Reflect(Reflector<ItemManager>& r) {
  r.Field("itemsList", &ItemManager::itemsList).Op("GetIndexByID", &ItemManager::GetIndexByID);
}

}  // namespace game
