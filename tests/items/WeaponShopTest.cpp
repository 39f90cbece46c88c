/*
 * Builds a small world in code, with an item registry, an inventory, a weapon switcher and three
 * items, and drives the shop's rows and list through it. A test sets money, prices or ammunition
 * on the shared objects, binds a row to an inventory entry, and runs a frame before it reads
 * labels and buttons, because rows refresh in the frame and not at the call. Purchases leave
 * traces in three places that the tests compare: the player's money, the inventory entry and the
 * preference store. The last test adds a canvas and checks where the list puts its rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "items/GUIItemCollector.h"
#include "items/GUIItemLoader.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "localization/MultiLanguages.h"
#include "platform/TestSupport.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace {

using game::GUIItemCollector;
using game::ItemCollector;
using game::ItemData;
using platform::GameObject;
using platform::PrefStore;
using platform::Ref;

constexpr double Frame = 1.0 / 60.0;

// A knife (1, owned), a rifle (13, 150, not owned) and the kit (31, owned,
// maxUnit 4); rows are made by hand on the entries of the inventory.
class WeaponShopTest : public ::testing::Test {
 protected:
  // The store is reached through a static accessor, so it outlives a test; it is closed and
  // reopened on a file in this test's own directory, which keeps one test's purchases out of the
  // next. The references between inventory, switcher and registry are all set before EndBuild, so
  // no frame runs with half of them missing.
  void SetUp() override {
    PrefStore::Current().Close();
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    platform::World& w = world_;
    w.BeginBuild();
    GameObject& player = w.CreateObject("Player");
    player.SetTag("Player");
    w.CreateObject("GUIManager").AddComponent<game::GUIManager>();
    game_ = &w.CreateObject("GameplayManager").AddComponent<game::GameplayManager>();
    auto& registry = w.CreateObject("ItemManager").AddComponent<game::ItemManager>();
    knife_ = &Item(1, 3, false, true);
    rifle_ = &Item(13, 6, false, false);
    kit_ = &Item(31, 5, true, false);
    // The registry and the starter list point at the same ItemData objects that the fixture keeps,
    // so a price written through rifle_ later in a test is the price the row shows.
    for (ItemData* item : {knife_, rifle_, kit_}) registry.itemsList.emplace_back(item);
    auto& switcher = player.AddComponent<game::FP_SwitchWeapon>();
    inventory_ = &player.AddComponent<game::PlayerInventory>();
    // The rifle is left out of the starter items, and this is what makes it the one item not
    // owned.
    inventory_->starterItems.push_back({Ref<ItemData>(knife_)});
    inventory_->starterItems.push_back({Ref<ItemData>(kit_)});
    inventory_->itemManager = registry;
    inventory_->switchWeapon = switcher;
    switcher.itemManager = registry;
    switcher.playerInventory = *inventory_;
    w.EndBuild();
    // The fixture never fills shopList itself; it has to be there once this frame is over, since
    // Entry and Row search it.
    w.RunFrame(Frame);
  }
  // The store closes while the directory still exists: members are destroyed after TearDown.
  void TearDown() override { PrefStore::Current().Close(); }

  // The object is switched off before it gets its components, so it serves as item data and not as
  // something acting in the scene. The slot becomes the shortcut that a purchase fills, for
  // example 6 for the rifle.
  ItemData& Item(int id, int slot, bool usable, bool melee) {
    GameObject& o = world_.CreateObject("Item" + std::to_string(id));
    o.SetActive(false);
    ItemData& item = o.AddComponent<ItemData>();
    item.itemID = id;
    item.availableShortcut = slot;
    item.usableItem = usable;
    item.maxUnit = 4;
    item.itemName = "Item" + std::to_string(id);
    // A usable item gets no arm controller, so the melee argument has no effect for it.
    if (!usable) o.AddComponent<game::ArmControllerScript>().MeleeSettings.isMeleeWeapon = melee;
    return item;
  }

  // Gives null for an id that is not in the shop list. Row uses the result without a check, so
  // pass it one of the ids made in SetUp.
  ItemCollector* Entry(int id) {
    for (ItemCollector* c : inventory_->shopList)
      if (c->item && c->item->itemID == id) return c;
    return nullptr;
  }

  // Wires a row's widgets by hand, binds it to the entry and runs a frame, so the returned row is
  // ready to read. It sets the button objects but not priceText, buyButton or their unit
  // counterparts, which the row has to find by itself before Label and Live can use them.
  GUIItemCollector& Row(int id) {
    GameObject& row = world_.CreateObject("Row");
    GUIItemCollector& r = row.AddComponent<GUIItemCollector>();
    auto widget = [&](const char* name) -> GameObject& { return world_.CreateObject(name, &row); };
    r._icon = widget("Icon").AddComponent<platform::Image>();
    r._name = widget("Name").AddComponent<platform::Text>();
    r._count = widget("Count").AddComponent<platform::Text>();
    // A kit's row has no ammunition text, so its _ammo stays unset and must not be read.
    if (!Entry(id)->item->usableItem) r._ammo = widget("Ammo").AddComponent<platform::Text>();
    for (auto [field, name] : {std::pair{&r._price, "Buy"}, {&r._oneUnit, "Unit"}}) {
      GameObject& button = widget(name);
      button.AddComponent<platform::Button>();
      world_.CreateObject("Label", &button).AddComponent<platform::Text>();
      *field = button;
    }
    // Binding comes after all the widgets are assigned, and the frame after it lets the labels and
    // buttons take their first state.
    r.SetItemCollector(Entry(id));
    world_.RunFrame(Frame);
    return r;
  }
  // With unit set this reads the button that buys one unit or refill, otherwise the one that buys
  // the item; Live makes the same choice.
  static std::string Label(const GUIItemCollector& r, bool unit) {
    return (unit ? r.priceUnitText : r.priceText)->text;
  }
  static bool Live(const GUIItemCollector& r, bool unit) {
    return (unit ? r.buyUnitButton : r.buyButton)->interactable;
  }

  // Declared before the world and therefore destroyed after it.
  testing_support::TempDir dir_;
  platform::World world_;
  game::GameplayManager* game_ = nullptr;
  game::PlayerInventory* inventory_ = nullptr;
  ItemData *knife_ = nullptr, *rifle_ = nullptr, *kit_ = nullptr;
};

TEST_F(WeaponShopTest, PriceTextMoneyGuardAndPurchase) {
  rifle_->priceItem = 150;
  rifle_->priceUnit = 20;
  game_->playerMoney = 100;
  GUIItemCollector& row = Row(13);
  EXPECT_EQ(Label(row, false), "150$");
  EXPECT_FALSE(Live(row, false));
  // More money does not turn the button back on: only a rebuild does.
  game_->playerMoney = 200;
  world_.RunFrame(Frame);
  EXPECT_FALSE(Live(row, false));
  // The purchase itself does not look at the money; the button is the guard.
  game_->playerMoney = 100;
  row.Buy();
  world_.RunFrame(Frame);
  // 100 - 150 = -50: the full price is taken, and the balance is not stopped at zero.
  EXPECT_EQ(game_->playerMoney, -50);
  EXPECT_TRUE(Entry(13)->isBuying);
  // Slot 6 is the availableShortcut the rifle was given in SetUp; the purchase puts it there
  // without a further call.
  EXPECT_EQ(inventory_->ShortcutItemID(6), 13);
  EXPECT_EQ(PrefStore::Current().GetInt("BuyAK47inShop"), 1);
  EXPECT_EQ(Label(row, false), game::MultiLanguages::SHOP_OWNED());
}

TEST_F(WeaponShopTest, UnitButtonForFullAmmoMeleeAndKits) {
  auto* arms = rifle_->GetComponent<game::ArmControllerScript>();
  game_->playerMoney = 1000;
  rifle_->priceUnit = 20;
  GUIItemCollector& rifle = Row(13);
  // 30 in the magazine and 90 in the pack reach the maximum of 120, though the pack alone does
  // not. With 60 in the pack the sum is 90, so the price returns and the button comes back to
  // life.
  arms->currentAmmoInMag = 30;
  arms->currentAmmoInPack = 90;
  arms->maxAmmoInPack = 120;
  world_.RunFrame(Frame);
  EXPECT_EQ(Label(rifle, true), game::MultiLanguages::SHOP_FULL());
  EXPECT_FALSE(Live(rifle, true));
  arms->currentAmmoInPack = 60;
  world_.RunFrame(Frame);
  EXPECT_EQ(Label(rifle, true), "20$");
  EXPECT_TRUE(Live(rifle, true));
  EXPECT_EQ(rifle._ammo->text, "30 / 60");

  // The knife is tested without money: the label must still be the full text and not a price.
  game_->playerMoney = 0;
  GUIItemCollector& knife = Row(1);
  // A melee row has no ammunition line, so the name moves to height 0. The x of 4 must survive, as
  // only the height is corrected.
  knife._name->transform().SetLocalPosition({4, 7, 2});
  world_.RunFrame(Frame);
  EXPECT_EQ(knife._ammo->text, "");
  EXPECT_EQ(knife._name->transform().localPosition().y, 0);
  EXPECT_EQ(knife._name->transform().localPosition().x, 4);
  EXPECT_EQ(Label(knife, true), game::MultiLanguages::SHOP_FULL());
  EXPECT_FALSE(Live(knife, true));

  // The money is restored before the kit's row is built, so the row starts with enough to pay.
  game_->playerMoney = 1000;
  kit_->priceUnit = 50;
  GUIItemCollector& kit = Row(31);
  // 3 of at most 4 leaves room for exactly one unit: the purchase brings the count to 4, takes 50
  // from 1000, and turns the button off as full.
  Entry(31)->count = 3;
  world_.RunFrame(Frame);
  EXPECT_TRUE(Live(kit, true));
  kit.BuyUnit();
  world_.RunFrame(Frame);
  EXPECT_EQ(Entry(31)->count, 4);
  EXPECT_EQ(PrefStore::Current().GetInt("MedicBagCount"), 4);
  EXPECT_EQ(game_->playerMoney, 950);
  EXPECT_EQ(Label(kit, true), game::MultiLanguages::SHOP_FULL());
  EXPECT_FALSE(Live(kit, true));
}

// Stage 5 must leave the stage, the switch flag and the stored NeedTutorial alone, while stage 6
// goes to 7, raises the flag and stores 0. The second pass calls BuyWeapon on the same entry
// again, so the step must come even for a weapon bought before.
TEST_F(WeaponShopTest, PurchaseMovesTheTutorialOnlyAtStageSix) {
  for (int stage : {5, 6}) {
    game_->isTutorial = true;
    game_->tutorialStage = stage;
    game_->tutorialStageSwitch = false;
    PrefStore::Current().SetInt("NeedTutorial", 1);
    GUIItemCollector& row = Row(13);
    row.BuyWeapon(Entry(13));
    EXPECT_EQ(game_->tutorialStage, stage == 6 ? 7 : stage) << stage;
    EXPECT_EQ(game_->tutorialStageSwitch, stage == 6) << stage;
    EXPECT_EQ(PrefStore::Current().GetInt("NeedTutorial"), stage == 6 ? 0 : 1) << stage;
  }
}

// The shop list on a canvas: rows of height 100 stack downwards from the
// content's top-left corner, and a bought item's row leaves at the next frame.
TEST_F(WeaponShopTest, ShopListStacksRowsAndDropsABoughtOne) {
  rifle_->priceItem = 150;
  game_->playerMoney = 1000;
  auto system = std::make_unique<platform::UiSystem>();
  // The reference is taken before the world receives ownership, since the pointer is empty after
  // the move.
  platform::UiSystem& ui = *system;
  world_.AddSystem(std::move(system));
  GameObject& canvas = world_.CreateObject("Canvas");
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<platform::UiRect>();
  GameObject& list = world_.CreateObject("ShopList", &canvas);
  list.AddComponent<platform::UiRect>().sizeDelta = {406.5f, 600};
  GameObject& content = world_.CreateObject("Content", &list);
  auto& area = content.AddComponent<platform::UiRect>();
  // Anchored and pivoted at the top-left corner, so row positions grow to the right and become
  // more negative downwards.
  area.anchorMin = area.anchorMax = area.pivot = {0, 1};
  area.sizeDelta = {406.5f, 600};
  GameObject& row = world_.CreateTemplate("Row");
  auto& rowRect = row.AddComponent<platform::UiRect>();
  rowRect.anchorMin = rowRect.anchorMax = {0, 1};
  rowRect.sizeDelta = {400, 100};
  row.AddComponent<GUIItemCollector>();
  auto& loader = list.AddComponent<game::GUIShopItemLoader>();
  loader.canvas = area;
  loader.inventoryWeaponItem = rowRect;
  loader.inventoryUsableItem = rowRect;

  // Ten rows, built straight from the entry: the last sits at -955 and the
  // content area is the rows' extent with their margin, 1010 high.
  for (int i = 0; i < 10; ++i) loader.AddItemToRaw(Entry(13));
  ui.Layout();
  ASSERT_EQ(content.transform().childCount(), 10);
  EXPECT_EQ(loader.numItem, 10);
  EXPECT_FLOAT_EQ(area.sizeDelta.y, 1010);
  const platform::Transform& last = *content.transform().GetChild(9);
  EXPECT_FLOAT_EQ(last.localPosition().x, 203.25f);
  // Positions are row centres: row i lies at -(5 + 50 + 100 * i), so row 9 is at -955. The x of
  // 203.25 is half of the content's width of 406.5.
  EXPECT_FLOAT_EQ(last.localPosition().y, -955);
  // Laid out where they were put: one under the other, none on another.
  const float top = area.area().yMax;
  for (int i = 0; i < 10; ++i) {
    const platform::UiRectArea& a = content.transform().GetChild(i)->gameObject().GetComponent<platform::UiRect>()->area();
    // Here the upper edge is measured, not the centre: row 0 starts 5 below the top and row 9
    // starts 905 below it, each where the row before it ends.
    EXPECT_NEAR(a.yMax, top - 5 - 100 * i, 1e-3) << i;
    EXPECT_NEAR(a.height(), 100, 1e-3) << i;
  }

  // The list proper: only the rifle is not owned; buying it empties the list.
  loader.UpdateGUIShop();
  world_.RunFrame(Frame);
  // The ten rows above were added by hand; the rebuild must replace them and not add to them, so
  // the count goes from 10 to 1.
  ASSERT_EQ(loader.numItem, 1);
  GUIItemCollector* rifleRow = content.transform().GetChild(0)->gameObject().GetComponent<GUIItemCollector>();
  ASSERT_NE(rifleRow, nullptr);
  rifleRow->BuyWeapon(Entry(13));
  EXPECT_EQ(loader.numItem, 1) << "the list rebuilds on the next frame, not at once";
  world_.RunFrame(Frame);
  EXPECT_EQ(loader.numItem, 0);
  EXPECT_EQ(game_->playerMoney, 850);
}

}  // namespace
