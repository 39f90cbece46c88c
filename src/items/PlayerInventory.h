#pragma once
// The player's inventory: the owned items and one shop entry per registry
// item, rebuilt from the registry and the store when first enabled. The
// store is the lasting state: "WeaponID"+id (exactly 1 = owned),
// "Shortcut"+slot (the item ID on a slot) and "MedicBagCount".
// Entries are owned here (unique_ptr) and handed out as plain pointers that
// live as long as the inventory.

#include <memory>
#include <string>
#include <vector>

#include "items/ItemData.h"
#include "platform/core/Component.h"

namespace game {

class ArmControllerScript;
class FP_SwitchWeapon;
class ItemManager;

class PlayerInventory : public platform::Component {
  SKORRIN_COMPONENT(PlayerInventory)
 public:
  PlayerInventory() = default;
  PlayerInventory(const PlayerInventory& other);

  std::vector<ItemDataPackage> starterItems;
  std::vector<ItemCollector*> itemsList;  // owned, in the order they were added
  std::vector<ItemCollector*> shopList;   // one per registry item, registry order
  platform::Ref<ItemManager> itemManager;
  platform::Ref<FP_SwitchWeapon> switchWeapon;
  platform::Ref<ArmControllerScript> weapon;  // last weapon met while building
  int updateCount = 0;
  bool isReady = false;

  void OnCreate() override;
  void OnEnable() override;

  void SetupStarterItem();
  bool AddStartItem(ItemData* item);
  bool AddItem(ItemData* item, int shortcut);
  bool DeleteItem(ItemData* item, int shortcut);
  void SetShortcutItem(ItemData* item, int shortcut);
  ItemCollector* GetItem(int index) const;
  ItemCollector* GetItemByItemID(int itemID) const;
  ItemCollector* GetItemByShortCutIndex(int index) const;

  // For the console: the lists as item IDs, the item on a slot (0: none), an item's count.
  std::string ownedItems() const;
  std::string shopItems() const;
  int ShortcutItemID(int slot) const;
  int ItemCount(int itemID) const;

  static void Reflect(platform::Reflector<PlayerInventory>& r);

 private:
  ItemCollector* NewEntry();
  std::vector<std::unique_ptr<ItemCollector>> entries_;
  bool built_ = false;
};

}  // namespace game
