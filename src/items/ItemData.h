#pragma once
// Items: every weapon the arms can hold and the first-aid kit. An item is a
// scene object with one ItemData (and, for a weapon, its ArmControllerScript).
// ItemCollector is one inventory entry; entries never copy an item, they point
// at the registry's own ItemData. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

/// Item IDs with fixed roles in the code.
inline constexpr int MedicBagItemID = 31;  // the first-aid kit: its count is stored
inline constexpr int FlaggedRifleItemID = 13;  // its purchase sets "BuyAK47inShop"

class ItemData : public platform::Component {
  SKORRIN_COMPONENT(ItemData)
 public:
  /// Icon of shop rows and shortcut buttons: a sprite name of the interface's library.
  std::string imageSprite;
  int priceItem = 0;   // replaced at scene start from the balance tables
  int priceUnit = 0;   // one magazine, or one kit; replaced at scene start
  /// Usable item: the most units carried. Weapon: magazines in a full reserve.
  int maxUnit = 0;
  /// Weapon: magazines in the reserve of a fresh weapon.
  int maxUnitStart = 0;
  int itemID = 0;
  /// The shortcut slot the item takes when equipped; 6 is the slot bought items keep.
  int availableShortcut = 0;
  /// The item's identifier ("AssaultRifle"); players see `DisplayName()`.
  std::string itemName;
  /// The text key of the shown name; empty: "ITEM_" and the identifier in
  /// upper snake case ("ITEM_ASSAULT_RIFLE").
  std::string nameKey;
  bool usableItem = false;

  /// The name in the current language (the identifier when no text has the key).
  std::string DisplayName() const;
  /// "ITEM_" and `itemName` in upper snake case.
  static std::string NameKeyOf(std::string_view itemName);

  /// Destroys the item's own scene object.
  void RemoveItem();

  static void Reflect(platform::Reflector<ItemData>& r);
};

/// One inventory entry, made only by the inventories.
struct ItemCollector {
  platform::Ref<ItemData> item;
  int shortcutIndex = 0;   // 0: on no slot
  int inventoryIndex = 0;  // rows are made only for entries >= 0
  bool isBuying = false;   // the player owns the item
  bool active = false;
  int count = 1;           // units carried (the kit count)

  static void Reflect(platform::Reflector<ItemCollector>& r);
};

/// A starter item of the inventory, as the scene lists it.
struct ItemDataPackage {
  platform::Ref<ItemData> _item;
  static void Reflect(platform::Reflector<ItemDataPackage>& r);
};

}  // namespace game
