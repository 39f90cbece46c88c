/*
 * Turns an item's identifier into the text players read, and registers the item types' members for
 * reflection. DisplayName takes the explicit key or has NameKeyOf derive one, then looks the text
 * up with the identifier as the fallback.
 */
#include "items/ItemData.h"

#include <cctype>

#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

using namespace platform;

std::string ItemData::NameKeyOf(std::string_view itemName) {
  std::string key = "ITEM_";
  for (size_t i = 0; i < itemName.size(); ++i) {
    // The cctype functions are undefined for negative values, which a plain char can hold.
    const unsigned char c = static_cast<unsigned char>(itemName[i]);
    // An underscore goes in only where a capital follows a lower-case letter: "MedicBag" gives
    // "ITEM_MEDIC_BAG", but "AK47" stays whole as "ITEM_AK47".
    if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(itemName[i - 1]))) key += '_';
    key += static_cast<char>(std::toupper(c));
  }
  return key;
}

std::string ItemData::DisplayName() const {
  return MultiLanguages::TextOf(nameKey.empty() ? NameKeyOf(itemName) : nameKey, itemName);
}

// The whole scene object goes, so a weapon's ArmControllerScript on it is destroyed too.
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
      .Field("nameKey", &ItemData::nameKey)
      .Property("displayName", &ItemData::DisplayName)
      .Field("usableItem", &ItemData::usableItem)
      .Op("RemoveItem", &ItemData::RemoveItem);
}

void ItemCollector::Reflect(Reflector<ItemCollector>& r) {
  r.Field("item", &ItemCollector::item)
      .Field("shortcutIndex", &ItemCollector::shortcutIndex)
      .Field("inventoryIndex", &ItemCollector::inventoryIndex)
      .Field("isBuying", &ItemCollector::isBuying)
      .Field("active", &ItemCollector::active)
      .Field("count", &ItemCollector::count);
}

void ItemDataPackage::Reflect(Reflector<ItemDataPackage>& r) { r.Field("_item", &ItemDataPackage::_item); }

}  // namespace game
