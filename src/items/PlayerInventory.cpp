/*
 * Builds and keeps the player's item entries, and saves ownership and shortcut slots in the
 * preference store. On first enabling it walks the item registry and makes entries: each goes into
 * shopList, and starter items or those stored as owned go into itemsList too. The entries live in
 * entries_, and both lists hold plain pointers to them. Building, buying and deleting raise
 * updateCount, which makes the list loaders rebuild; a slot change does not. OnCreate has to find
 * the registry first, since building without it leaves both lists empty.
 */
#include "items/PlayerInventory.h"

#include <string>

#include "items/ItemManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace game {

using namespace platform;

namespace {
// Item 13 gives the key "WeaponID13", where 1 means owned; slot 6 gives "Shortcut6", which holds
// an item ID.
std::string WeaponKey(int itemID) { return "WeaponID" + std::to_string(itemID); }
std::string ShortcutKey(int slot) { return "Shortcut" + std::to_string(slot); }
}  // namespace

// Entries belong to the inventory that built them; a copy starts with empty lists.
PlayerInventory::PlayerInventory(const PlayerInventory& other)
    : Component(other), starterItems(other.starterItems), itemManager(other.itemManager),
      switchWeapon(other.switchWeapon) {}

void PlayerInventory::OnCreate() {
  if (!itemManager) itemManager = Ref<ItemManager>(FindObjectOfType<ItemManager>());
  if (!switchWeapon) {
    // A switcher on the same object is preferred to one found elsewhere in the scene.
    FP_SwitchWeapon* own = GetComponent<FP_SwitchWeapon>();
    switchWeapon = Ref<FP_SwitchWeapon>(own ? own : FindObjectOfType<FP_SwitchWeapon>());
  }
}

void PlayerInventory::OnEnable() {
  // Building twice would add every entry again and reset the ammunition through InitAmmo.
  if (built_) return;
  built_ = true;
  SetupStarterItem();
  // AddStartItem gave owned entries their registry index. Here it becomes the position in
  // itemsList, so the third owned entry gets 2.
  for (size_t i = 0; i < itemsList.size(); ++i) itemsList[i]->inventoryIndex = static_cast<int>(i);
  ++updateCount;
}

ItemCollector* PlayerInventory::NewEntry() {
  // Each entry has its own allocation, so the pointers in the lists and in shop rows stay valid as
  // entries_ grows.
  entries_.push_back(std::make_unique<ItemCollector>());
  return entries_.back().get();
}

void PlayerInventory::SetupStarterItem() {
  if (ItemManager* manager = itemManager.Get())
    for (const Ref<ItemData>& entry : manager->itemsList)
      if (ItemData* item = entry.Get()) AddStartItem(item);
  isReady = true;
}

// Makes the entry for one registry item, restores what the store knows about it, and adds it to
// shopList whether owned or not. A false return means that no entry was made.
bool PlayerInventory::AddStartItem(ItemData* item) {
  ItemManager* manager = itemManager.Get();
  if (!manager || !item) return false;
  ItemData* entry = manager->CloneItemData(item);
  if (!item->usableItem) weapon = Ref<ArmControllerScript>(item->GetComponent<ArmControllerScript>());
  if (!entry) return false;

  ItemCollector* collector = NewEntry();
  collector->item = Ref<ItemData>(entry);
  if (!item->usableItem)
    if (ArmControllerScript* controller = weapon.Get()) controller->InitAmmo();

  PrefStore& store = PrefStore::Current();
  for (const ItemDataPackage& package : starterItems) {
    if (package._item.Get() != item) continue;
    collector->inventoryIndex = manager->GetIndexByID(entry->itemID);
    collector->isBuying = true;
    collector->shortcutIndex = item->availableShortcut;
    itemsList.push_back(collector);
    // Only the kit's count is restored; other entries keep the default of 1.
    if (entry->itemID == MedicBagItemID && store.Exists("MedicBagCount")) collector->count = store.GetInt("MedicBagCount");
    // Written only when absent, so a choice the player stored earlier is not replaced by the
    // starter item.
    if (!store.Exists(ShortcutKey(entry->availableShortcut)))
      store.SetInt(ShortcutKey(entry->availableShortcut), entry->itemID);
  }

  const std::string owned = WeaponKey(item->itemID);
  if (store.Exists(owned) && store.GetInt(owned) == 1) {
    collector->inventoryIndex = manager->GetIndexByID(entry->itemID);
    if (entry->availableShortcut == 6) {
      collector->shortcutIndex = 6;
    } else {
      const std::string slot = ShortcutKey(entry->availableShortcut);
      // Several owned weapons may share a slot, and the stored ID decides between them: if
      // "Shortcut2" holds 13, item 13 takes slot 2 and another such weapon stays at 0.
      if (store.Exists(slot) && store.GetInt(slot) == item->itemID) collector->shortcutIndex = entry->availableShortcut;
    }
    collector->isBuying = true;
    itemsList.push_back(collector);
  }

  // The same pointer may also be in itemsList, so for an item owned at building a change to the
  // entry shows in both lists.
  shopList.push_back(collector);
  ++updateCount;
  return true;
}

bool PlayerInventory::AddItem(ItemData* item, int shortcut) {
  ItemManager* manager = itemManager.Get();
  if (!manager || !item) return false;
  ItemData* entry = manager->CloneItemData(item);
  if (!entry) return false;
  // A purchase gets an entry of its own; the shop's entry for the item remains separate and is
  // only marked as bought below.
  ItemCollector* collector = NewEntry();
  collector->item = Ref<ItemData>(entry);
  collector->inventoryIndex = manager->GetIndexByID(entry->itemID);
  collector->shortcutIndex = shortcut;
  collector->isBuying = true;
  collector->count = 1;
  itemsList.push_back(collector);
  for (ItemCollector* shopEntry : shopList)
    if (shopEntry->item.Get() == item) shopEntry->isBuying = true;
  PrefStore::Current().SetInt(WeaponKey(entry->itemID), 1);
  ++updateCount;
  return true;
}

bool PlayerInventory::DeleteItem(ItemData* item, int /*shortcut*/) {
  if (!item) return false;
  itemManager = Ref<ItemManager>(FindObjectOfType<ItemManager>());
  ItemManager* manager = itemManager.Get();
  ItemData* entry = manager ? manager->CloneItemData(item) : nullptr;
  if (!entry) return false;
  // Only the list pointers go. The entry itself stays in entries_, so a row still holding it does
  // not dangle.
  std::erase_if(itemsList, [item](const ItemCollector* c) { return c->item.Get() == item; });
  for (ItemCollector* shopEntry : shopList)
    if (shopEntry->item.Get() == item) shopEntry->isBuying = false;
  // A stored 0 counts as not owned when AddStartItem next reads the key.
  PrefStore::Current().SetInt(WeaponKey(entry->itemID), 0);
  ++updateCount;
  return true;
}

void PlayerInventory::SetShortcutItem(ItemData* item, int shortcut) {
  if (!itemManager || !item) return;
  // A copy: ChangeGun may not touch the list, but keep the walk safe anyway.
  std::vector<ItemCollector*> entries = itemsList;
  for (ItemCollector* entry : entries) {
    // Clearing comes before the assignment, so an item already on the slot gets it back. If item A
    // holds slot 2 and B is equipped there, A drops to 0 and B gets 2.
    if (entry->shortcutIndex == shortcut) entry->shortcutIndex = 0;
    if (entry->item.Get() == item) {
      entry->shortcutIndex = shortcut;
      if (FP_SwitchWeapon* switcher = switchWeapon.Get()) switcher->ChangeGun(entry);
      // The key uses the item's own slot, not the shortcut argument; the shop row passes the same
      // value for both.
      PrefStore::Current().SetInt(ShortcutKey(item->availableShortcut), item->itemID);
    }
  }
}

ItemCollector* PlayerInventory::GetItem(int index) const {
  if (index < 0 || index >= static_cast<int>(itemsList.size())) return nullptr;
  return itemsList[static_cast<size_t>(index)];
}

ItemCollector* PlayerInventory::GetItemByItemID(int itemID) const {
  // Searches owned entries only, so an item that is merely on sale gives null. The first match
  // wins.
  for (ItemCollector* entry : itemsList)
    if (const ItemData* item = entry->item.Get(); item && item->itemID == itemID) return entry;
  return nullptr;
}

ItemCollector* PlayerInventory::GetItemByShortCutIndex(int index) const {
  if (!itemManager) return nullptr;
  for (ItemCollector* entry : itemsList)
    if (entry->item && entry->shortcutIndex == index) return entry;
  return nullptr;
}

namespace {
// Gives text such as "[13, 31]" for reflection; an entry whose item is gone appears as "null", and
// an empty list as "[]".
std::string IdList(const std::vector<ItemCollector*>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    const ItemData* item = list[i]->item.Get();
    out += item ? std::to_string(item->itemID) : "null";
  }
  return out + "]";
}
}  // namespace

std::string PlayerInventory::ownedItems() const { return IdList(itemsList); }
std::string PlayerInventory::shopItems() const { return IdList(shopList); }

int PlayerInventory::ShortcutItemID(int slot) const {
  const ItemCollector* entry = GetItemByShortCutIndex(slot);
  // 0 stands for an empty slot, so an item whose ID is 0 could not be told apart from none.
  return entry && entry->item ? entry->item->itemID : 0;
}

int PlayerInventory::ItemCount(int itemID) const {
  const ItemCollector* entry = GetItemByItemID(itemID);
  return entry ? entry->count : 0;
}

void PlayerInventory::Reflect(Reflector<PlayerInventory>& r) {
  r.Field("starterItems", &PlayerInventory::starterItems)
      .Field("itemManager", &PlayerInventory::itemManager)
      .Field("switchWeapon", &PlayerInventory::switchWeapon)
      .Field("weapon", &PlayerInventory::weapon)
      .Field("updateCount", &PlayerInventory::updateCount)
      .Field("isReady", &PlayerInventory::isReady)
      .Property("itemsList", &PlayerInventory::ownedItems)
      .Property("shopList", &PlayerInventory::shopItems)
      .Op("ShortcutItemID", &PlayerInventory::ShortcutItemID)
      .Op("ItemCount", &PlayerInventory::ItemCount);
}

}  // namespace game
