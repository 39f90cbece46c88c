/*
 * Exposes items, inventory entries and starter packages to the reflector under their field names,
 * and lets an item destroy its scene object.
 */
#include "items/ItemData.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

using namespace platform;

// Takes the whole object, so a weapon's ArmControllerScript goes too; the inventory lists are not
// touched here.
void ItemData::RemoveItem() { platform::Destroy(gameObject()); }

void ItemData::Reflect(Reflector<ItemData>& r) {
  r.Field("imageSprite", &ItemData::imageSprite)
      .Field("priceItem", &ItemData::priceItem)
      .Field("priceUnit", &ItemData::priceUnit)
      .Field("maxUnit", &ItemData::maxUnit)
      .Field("maxUnitStart", &ItemData::maxUnitStart)
      .Field("itemID", &ItemData::itemID)
      .Field("availableShortcut", &ItemData::availableShortcut)
      .Field("itemName", &ItemData::itemName)
      .Field("usableItem", &ItemData::usableItem)
      .Op("RemoveItem", &ItemData::RemoveItem);
}

// Slot, index, ownership and count belong to the entry, while item refers to shared data.
void ItemCollector::Reflect(Reflector<ItemCollector>& r) {
  r.Field("item", &ItemCollector::item)
      .Field("shortcutIndex", &ItemCollector::shortcutIndex)
      .Field("inventoryIndex", &ItemCollector::inventoryIndex)
      .Field("isBuying", &ItemCollector::isBuying)
      .Field("active", &ItemCollector::active)
      .Field("count", &ItemCollector::count);
}

// AddStartItem matches this reference by identity, not by item ID.
void ItemDataPackage::Reflect(Reflector<ItemDataPackage>& r) { r.Field("_item", &ItemDataPackage::_item); }

}  // namespace game
