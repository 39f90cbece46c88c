/*
 * Fills a shop list on first enable with one collector per usable registry item, each holding a
 * clone of the item's data. Lookups then scan that list in registry order, and updateCount tracks
 * changes to it.
 */
#include "items/ShopInventory.h"

#include "items/ItemManager.h"
#include "platform/core/World.h"

namespace game {

using namespace platform;

// Copies only the manager reference: itemsList points into entries_, which this object owns, so
// the copy starts empty and builds its own collectors when enabled.
ShopInventory::ShopInventory(const ShopInventory& other) : Component(other), itemManager(other.itemManager) {}

void ShopInventory::OnCreate() {
  if (!itemManager) itemManager = Ref<ItemManager>(FindObjectOfType<ItemManager>());
}

void ShopInventory::OnEnable() {
  if (built_) return;
  built_ = true;
  if (ItemManager* manager = itemManager.Get())
    for (const Ref<ItemData>& entry : manager->itemsList)
      if (ItemData* item = entry.Get()) AddItem(item);
  // One more step after those in AddItem, so three added items leave updateCount at 4.
  ++updateCount;
}

bool ShopInventory::AddItem(ItemData* item) {
  ItemManager* manager = itemManager.Get();
  // The collector refers to the clone. Without a manager or a clone, nothing is added.
  ItemData* entry = manager ? manager->CloneItemData(item) : nullptr;
  if (!entry) return false;
  entries_.push_back(std::make_unique<ItemCollector>());
  entries_.back()->item = Ref<ItemData>(entry);
  itemsList.push_back(entries_.back().get());
  ++updateCount;
  return true;
}

ItemCollector* ShopInventory::GetItem(int index) const {
  if (index < 0 || index >= static_cast<int>(itemsList.size())) return nullptr;
  return itemsList[static_cast<size_t>(index)];
}

ItemCollector* ShopInventory::GetItemByItemID(int itemID) const {
  for (ItemCollector* entry : itemsList)
    if (const ItemData* item = entry->item.Get(); item && item->itemID == itemID) return entry;
  return nullptr;
}

ItemCollector* ShopInventory::GetItemByShortCutIndex(int index) const {
  if (!itemManager) return nullptr;
  for (ItemCollector* entry : itemsList)
    if (entry->item && entry->shortcutIndex == index) return entry;
  return nullptr;
}

void ShopInventory::Reflect(Reflector<ShopInventory>& r) {
  r.Field("itemManager", &ShopInventory::itemManager).Field("updateCount", &ShopInventory::updateCount);
}

}  // namespace game
