/*
 * Tests how the inventory, the weapon switcher and the shop list come up from an item registry and
 * a preference store. A test may write keys into its temporary store and then calls Build, which
 * makes a new world, wires the components and runs one frame so that they load their state. The
 * store outlives a Build, so a second call acts like a restart with saved keys. Tests then call
 * the inventory, switcher or button directly and check live entries as well as stored keys.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "enemies/DamageManager.h"
#include "gameplay/GUIManager.h"
#include "items/GUIShortcut.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "items/ShopInventory.h"
#include "loot/MedicBagLoot.h"
#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace {

using game::ItemCollector;
using game::ItemData;
using game::PlayerInventory;
using platform::GameObject;
using platform::PrefStore;

constexpr double Frame = 1.0 / 60.0;

// One row of the registry table in Build. melee is read only when usable is false, because a
// usable item gets a MedicBagLoot and no arm controller.
struct ItemDef {
  int id;
  int slot;
  bool usable;
  bool melee;
  bool starter;
};

// Registry in this order: knife 1 (slot 3, starter), pistol 2 (slot 2,
// starter), shotgun 7 (slot 4), rifle 13 (slot 6), kit 31 (slot 5, starter).
// No starter sits on slot 1. Each test may fill the store before Build.
class InventoryTest : public ::testing::Test {
 protected:
  // The store is one shared object, so whatever an earlier test left open is closed before this
  // test's file is opened. The balance tables must load here because item prices come from them; a
  // failed assertion in SetUp keeps the test body from running.
  void SetUp() override {
    PrefStore::Current().Close();
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    ASSERT_TRUE(game::BalanceSettings::GetSettings());
  }
  // The world goes first, so its components are destroyed while the store they use is still open.
  void TearDown() override {
    world_.reset();
    PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
  }

  // Replaces the world but leaves the store as it is, so keys must be written before the call to
  // have an effect. Pointers into the previous world dangle afterwards; the raw members are filled
  // in again here.
  void Build() {
    world_.reset();
    world_ = std::make_unique<platform::World>();
    platform::World& w = *world_;
    w.BeginBuild();
    GameObject& player = w.CreateObject("Player");
    player.SetTag("Player");
    input_ = &player.AddComponent<platform::FirstPersonInput>();
    health_ = &player.AddComponent<game::DamageManager>();
    health_->isPlayer = true;
    gui_ = &w.CreateObject("GUIManager").AddComponent<game::GUIManager>();
    GameObject& managerObject = w.CreateObject("ItemManager");
    manager_ = &managerObject.AddComponent<game::ItemManager>();
    items_.clear();
    const ItemDef defs[] = {{1, 3, false, true, true},
                              {2, 2, false, false, true},
                              {7, 4, false, false, false},
                              {13, 6, false, false, false},
                              {31, 5, true, false, true}};
    std::vector<ItemData*> starters;
    for (const ItemDef& s : defs) {
      GameObject& o = w.CreateObject("Item" + std::to_string(s.id));
      // Items start inactive, so one that is active after the first frame was switched on by the
      // code under test.
      o.SetActive(false);
      ItemData& item = o.AddComponent<ItemData>();
      item.itemID = s.id;
      item.availableShortcut = s.slot;
      item.usableItem = s.usable;
      item.maxUnit = s.usable ? 4 : 3;
      item.maxUnitStart = 2;
      item.priceItem = 12345;  // replaced from the balance tables
      if (s.usable) {
        o.AddComponent<game::MedicBagLoot>();
      } else {
        auto& arms = o.AddComponent<game::ArmControllerScript>();
        // With maxUnitStart 2, a magazine of ten matches the 2 * 10 = 20 rounds the first-start
        // test finds in the shotgun's pack.
        arms.maxAmmoInMag = 10;
        arms.currentAmmoInMag = 10;
        arms.MeleeSettings.isMeleeWeapon = s.melee;
      }
      manager_->itemsList.emplace_back(&item);
      items_.push_back(&item);
      if (s.starter) starters.push_back(&item);
    }
    switcher_ = &player.AddComponent<game::FP_SwitchWeapon>();
    inventory_ = &player.AddComponent<PlayerInventory>();
    for (ItemData* s : starters) inventory_->starterItems.push_back({platform::Ref<ItemData>(s)});
    // Inventory and switcher refer to each other, so both are created before either is wired, and
    // the wiring is done before the first frame, after which the tests expect isReady.
    inventory_->itemManager = platform::Ref<game::ItemManager>(manager_);
    inventory_->switchWeapon = platform::Ref<game::FP_SwitchWeapon>(switcher_);
    switcher_->itemManager = platform::Ref<game::ItemManager>(manager_);
    switcher_->playerInventory = platform::Ref<PlayerInventory>(inventory_);
    w.EndBuild();
    w.RunFrame(Frame);
  }
  // Gives null for an id outside the table, and tests dereference the result unchecked, so ask
  // only for 1, 2, 7, 13 or 31.
  ItemData* Item(int id) const {
    for (ItemData* item : items_)
      if (item->itemID == id) return item;
    return nullptr;
  }
  // Reduces entries to ids so that content and order are compared in one step; an entry without an
  // item shows as -1 instead of crashing.
  std::vector<int> Ids(const std::vector<ItemCollector*>& list) const {
    std::vector<int> ids;
    for (const ItemCollector* c : list) ids.push_back(c->item ? c->item->itemID : -1);
    return ids;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<platform::World> world_;
  platform::FirstPersonInput* input_ = nullptr;
  game::DamageManager* health_ = nullptr;
  game::GUIManager* gui_ = nullptr;
  game::ItemManager* manager_ = nullptr;
  game::FP_SwitchWeapon* switcher_ = nullptr;
  PlayerInventory* inventory_ = nullptr;
  std::vector<ItemData*> items_;
};

TEST_F(InventoryTest, FirstStartWithAnEmptyStore) {
  Build();
  EXPECT_TRUE(inventory_->isReady);
  EXPECT_EQ(Ids(inventory_->itemsList), (std::vector<int>{1, 2, 31}));
  EXPECT_EQ(Ids(inventory_->shopList), (std::vector<int>{1, 2, 7, 13, 31}));
  // On a fresh start the position equals inventoryIndex and the slot is the item's own, so the
  // knife at index 0 has shortcut 3.
  for (size_t i = 0; i < inventory_->itemsList.size(); ++i) {
    const ItemCollector* entry = inventory_->itemsList[i];
    EXPECT_EQ(entry->inventoryIndex, static_cast<int>(i));
    EXPECT_TRUE(entry->isBuying);
    EXPECT_EQ(entry->shortcutIndex, entry->item->availableShortcut);
    EXPECT_EQ(entry->count, 1);
  }
  // Index 2 of the shop list is the shotgun, listed although it is not owned.
  EXPECT_FALSE(inventory_->shopList[2]->isBuying);
  PrefStore& store = PrefStore::Current();
  EXPECT_EQ(store.GetInt("Shortcut3"), 1);
  EXPECT_EQ(store.GetInt("Shortcut2"), 2);
  EXPECT_EQ(store.GetInt("Shortcut5"), 31);
  EXPECT_FALSE(store.Exists("Shortcut1"));
  // Prices come from the balance tables; every weapon's ammunition is set up.
  EXPECT_EQ(Item(13)->priceItem, game::BalanceSettings::GetItemsSettings(13, 0));
  EXPECT_EQ(Item(7)->GetComponent<game::ArmControllerScript>()->currentAmmoInPack, 20);
  EXPECT_EQ(store.GetInt("CurrentAmmoInPack7"), 20);
  // The start weapon: the first stored slot is Shortcut2, the pistol.
  EXPECT_EQ(switcher_->currentGun, 2);
  EXPECT_TRUE(Item(2)->gameObject().activeSelf());
  EXPECT_FALSE(Item(1)->gameObject().activeSelf());
}

TEST_F(InventoryTest, BoughtItemsOwnershipAndSlotsFromTheStore) {
  PrefStore& store = PrefStore::Current();
  store.SetInt("WeaponID13", 1);
  store.SetInt("Shortcut6", 7);  // slot 6 holds the rifle whatever its key says
  store.SetInt("WeaponID7", 2);  // not exactly 1: not owned
  store.SetInt("MedicBagCount", 3);
  Build();
  // Owned items keep registry order, so the rifle lands at index 2, between the pistol and the
  // kit. Four entries make 0 to 3 the valid indices, and GetItem(4) below is one past the end.
  EXPECT_EQ(Ids(inventory_->itemsList), (std::vector<int>{1, 2, 13, 31}));
  EXPECT_EQ(inventory_->GetItemByItemID(13)->shortcutIndex, 6);
  EXPECT_EQ(inventory_->GetItemByShortCutIndex(6)->item->itemID, 13);
  EXPECT_EQ(inventory_->GetItemByItemID(7), nullptr);
  EXPECT_FALSE(inventory_->shopList[2]->isBuying);
  EXPECT_EQ(inventory_->GetItemByItemID(31)->count, 3);
  EXPECT_EQ(inventory_->GetItem(-1), nullptr);
  EXPECT_EQ(inventory_->GetItem(4), nullptr);
  EXPECT_EQ(manager_->GetIndexByID(99), -1);
}

TEST_F(InventoryTest, StartWeaponFromTheFirstStoredSlotElseIndexOne) {
  PrefStore& store = PrefStore::Current();
  store.SetInt("WeaponID7", 1);
  store.SetInt("Shortcut2", 7);  // Shortcut1 absent: Shortcut2 names the shotgun
  Build();
  EXPECT_EQ(switcher_->currentGun, 7);

  // A slot naming an item the inventory no longer holds: the entry at index 1.
  store.SetInt("Shortcut1", 99);
  // The second Build reads the same store, where Shortcut1 now comes before Shortcut2. Id 99
  // matches no entry, so the choice falls to index 1 of 1, 2, 7, 31, which is the pistol, and not
  // to the shotgun in Shortcut2.
  Build();
  EXPECT_EQ(switcher_->currentGun, inventory_->GetItem(1)->item->itemID);
}

TEST_F(InventoryTest, ChangeGunShowsTheControlsOfTheWeaponKind) {
  Build();
  switcher_->ChangeGun(inventory_->GetItemByItemID(1));
  EXPECT_EQ(switcher_->currentGun, 1);
  EXPECT_FALSE(gui_->showAmmoText);
  EXPECT_FALSE(gui_->showButtons);
  // Aim is switched on before the change so that the check below proves ChangeGun cleared it.
  input_->SetAim(true);
  switcher_->ChangeGun(inventory_->GetItemByItemID(2));
  EXPECT_TRUE(gui_->showAmmoText);
  EXPECT_TRUE(gui_->showButtons);
  EXPECT_FALSE(input_->aim());  // a new weapon starts from the hip
  EXPECT_FALSE(Item(1)->gameObject().activeSelf());
  // A usable item is never held: the pistol stays in the hands.
  switcher_->ChangeGun(inventory_->GetItemByItemID(31));
  EXPECT_EQ(switcher_->currentGun, 2);
  EXPECT_NE(switcher_->controllerScript.Get(), nullptr);
}

TEST_F(InventoryTest, BuyingEquippingAndRemoving) {
  Build();
  const int before = inventory_->updateCount;
  EXPECT_TRUE(inventory_->AddItem(Item(7), 4));
  EXPECT_EQ(inventory_->updateCount, before + 1);
  EXPECT_EQ(PrefStore::Current().GetInt("WeaponID7"), 1);
  EXPECT_TRUE(inventory_->shopList[2]->isBuying);
  inventory_->SetShortcutItem(Item(7), 2);  // takes the pistol's slot and is held
  EXPECT_EQ(inventory_->GetItemByItemID(2)->shortcutIndex, 0);
  EXPECT_EQ(inventory_->GetItemByShortCutIndex(2)->item->itemID, 7);
  EXPECT_EQ(switcher_->currentGun, 7);
  // The key number is the shotgun's availableShortcut 4, not the slot 2 passed above.
  EXPECT_EQ(PrefStore::Current().GetInt("Shortcut4"), 7);
  // An item not in the list still clears the slot and writes no key.
  inventory_->SetShortcutItem(Item(13), 3);
  EXPECT_EQ(inventory_->GetItemByShortCutIndex(3), nullptr);
  EXPECT_FALSE(PrefStore::Current().Exists("Shortcut6"));
  EXPECT_TRUE(inventory_->DeleteItem(Item(7), 0));
  EXPECT_EQ(inventory_->GetItemByItemID(7), nullptr);
  EXPECT_EQ(PrefStore::Current().GetInt("WeaponID7"), 0);
}

TEST_F(InventoryTest, KitButtonHealsOnlyWhenHurtAndKitsRemain) {
  Build();
  GameObject& button = world_->CreateObject("Shortcut5");
  auto& shortcut = button.AddComponent<game::GUIShortcut>();
  shortcut.shortcutIndex = 5;
  shortcut.playerInventory = platform::Ref<PlayerInventory>(inventory_);
  world_->RunFrame(Frame);
  ItemCollector* kit = inventory_->GetItemByItemID(31);
  ASSERT_NE(kit, nullptr);
  kit->count = 2;
  shortcut.UseMedicItem();  // full health: nothing spent
  EXPECT_EQ(kit->count, 2);
  health_->ApplyDamage(60);
  shortcut.UseMedicItem();
  EXPECT_EQ(kit->count, 1);
  EXPECT_EQ(PrefStore::Current().GetInt("MedicBagCount"), 1);
  EXPECT_FLOAT_EQ(health_->currentHP, 90);
  kit->count = 0;
  health_->ApplyDamage(60);
  shortcut.UseMedicItem();
  EXPECT_EQ(kit->count, 0);
  // 90 - 60 = 30: with no kit left, the damage stays.
  EXPECT_FLOAT_EQ(health_->currentHP, 30);
}

TEST_F(InventoryTest, ShopInventoryListsTheRegistry) {
  Build();
  auto& shop = world_->CreateObject("Shop").AddComponent<game::ShopInventory>();
  world_->RunFrame(Frame);
  ASSERT_EQ(shop.itemsList.size(), 5u);
  EXPECT_EQ(shop.GetItemByItemID(13)->item.Get(), Item(13));
  EXPECT_EQ(shop.updateCount, 6);
}

}  // namespace
