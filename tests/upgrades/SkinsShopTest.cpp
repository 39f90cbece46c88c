// The upgrade shop: its rows' texts and buttons, the list's order, and the
// upgrade tutorial's steps at opening and closing.
#include "upgrades/SkinsShop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "localization/MultiLanguages.h"

namespace {

using game::GUISkinsCollector;
using game::SkinManager;
using platform::GameObject;
namespace Prefs = platform::Prefs;

// Checks the shop in two ways: the line-formatting functions are called directly, with no world,
// while the fixture tests run against a small scene built in code. That scene joins a manager
// holding the upgrade records, a list builder that turns them into rows, and a shop object that
// opens and closes the panel. Time moves when a test calls RunFrame, so a change in the records is
// followed by a frame before the row is read. Saved preferences go to a temporary store.
constexpr double Frame = 1.0 / 60.0;

TEST(SkinsShopTexts, DetailsAndBonusReadAsShownInTheCurrentLanguage) {
  // The language is static state shared with the other tests, so it is put back at the end. The
  // EXPECT checks don't return early, so a failed one still reaches that line.
  const std::string saved = game::MultiLanguages::Language;
  game::MultiLanguages::Language = "cn";
  EXPECT_EQ(GUISkinsCollector::PriceLine(3, 10), "3 / 10 碎片");
  struct Case {
    float factor;
    const char* text;
  };
  // The percentage is the factor's excess over one: 2.25 gives (2.25 - 1) * 100 = 125. Unlike the
  // other factors, 1.35 has no exact binary form, yet must still read as a whole 35.
  for (const Case c : {Case{1.5f, "+50% 伤害"}, Case{1.0f, "+0% 伤害"}, Case{2.25f, "+125% 伤害"},
                       Case{1.35f, "+35% 伤害"}})
    EXPECT_EQ(GUISkinsCollector::DamageLine(c.factor), c.text) << c.factor;
  game::MultiLanguages::Language = "en";
  EXPECT_EQ(GUISkinsCollector::PriceLine(3, 10), "3 / 10 parts");
  EXPECT_EQ(GUISkinsCollector::DamageLine(1.5f), "+50% damage");
  game::MultiLanguages::Language = "ru";
  EXPECT_EQ(GUISkinsCollector::PriceLine(3, 10), "3 / 10 дет.");
  EXPECT_EQ(GUISkinsCollector::DamageLine(2.25f), "+125% урона");
  game::MultiLanguages::Language = saved;
}

class SkinsShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current store is shared by the process, so whatever it had open is closed before this
    // test's own file is opened.
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
  }
  void TearDown() override {
    // The world is emptied while the store is still open, so its objects go before the preferences
    // they may use.
    world_.Clear();
    platform::PrefStore::Current().Close();
  }

  // Weapons with the given numbers of upgrades (price 10, factor 1.5), the
  // list with a row template, the shop place and a gameplay manager.
  void Build(const std::vector<int>& skinsPerWeapon) {
    world_.BeginBuild();
    manager_ = &world_.CreateObject("SkinManager").AddComponent<SkinManager>();
    for (int count : skinsPerWeapon) {
      SkinManager::WeaponSkins record;
      for (int i = 0; i < count; ++i) {
        SkinManager::Skin skin;
        skin.name = "Gold";
        skin.priceCollect = 10;
        skin.damageMultiplicator = 1.5f;
        record.skins.push_back(skin);
      }
      manager_->weaponSkins.push_back(record);
    }
    game_ = &world_.CreateObject("GameplayManager").AddComponent<game::GameplayManager>();
    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    GameObject& panel = world_.CreateObject("Panel", &canvas);
    panel.AddComponent<platform::UiRect>();
    GameObject& title = world_.CreateObject("SkinsShopText", &panel);
    title.AddComponent<platform::UiRect>();
    title.AddComponent<platform::Text>();
    GameObject& list = world_.CreateObject("List", &panel);
    // The height starts at zero because the builder sets it from the number of rows.
    list.AddComponent<platform::UiRect>().sizeDelta = {800, 0};

    GameObject& row = world_.CreateTemplate("Row");
    row.AddComponent<platform::UiRect>().sizeDelta = {800, 80};
    GUISkinsCollector& collector = row.AddComponent<GUISkinsCollector>();
    auto text = [&](const char* name) {
      GameObject& o = world_.CreateObject(name, &row);
      o.AddComponent<platform::UiRect>();
      return platform::Ref<platform::Text>(&o.AddComponent<platform::Text>());
    };
    collector.nameText = text("Name");
    collector.priceText = text("Price");
    collector.damageText = text("Damage");
    collector.buttonText = text("Label");
    // The label's object carries the button too, so text and click target are one object.
    collector.useButton = &collector.buttonText->gameObject().AddComponent<platform::Button>();

    builder_ = &panel.AddComponent<game::GUISkinsShop>();
    // This is the list's rectangle, the parent of the rows, not the object with the Canvas
    // component.
    builder_->canvas = list.GetComponent<platform::UiRect>();
    builder_->skinItem = row.GetComponent<platform::UiRect>();
    shop_ = &world_.CreateObject("SkinsShop").AddComponent<game::SkinsShop>();
    shop_->shopObject = &panel;
    world_.EndBuild();
    world_.RunFrame(Frame);
  }
  // Gives the rows in child order, leaving out marked objects and children without a collector.
  // The pointers belong to the world, so fetch them again after a rebuild.
  std::vector<GUISkinsCollector*> Rows() {
    std::vector<GUISkinsCollector*> rows;
    for (platform::Transform* child : builder_->canvas->transform().children())
      if (!child->gameObject().IsMarked())
        if (auto* row = child->gameObject().GetComponent<GUISkinsCollector>()) rows.push_back(row);
    return rows;
  }

  // Members are destroyed in reverse order, so the world goes before the directory that holds the
  // store file.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  platform::World world_;
  SkinManager* manager_ = nullptr;
  game::GameplayManager* game_ = nullptr;
  game::GUISkinsShop* builder_ = nullptr;
  game::SkinsShop* shop_ = nullptr;
};

TEST_F(SkinsShopTest, RowsFollowTheRecordsAndStackDownwards) {
  Build({2, 0, 1});
  builder_->UpdateGUISkins();
  const std::vector<GUISkinsCollector*> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  // The weapon without upgrades yields no row, but the numbering keeps its place: the last row
  // says weapon 2, not 1.
  const std::pair<int, int> expected[] = {{0, 0}, {0, 1}, {2, 0}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->weaponIndex, expected[i].first) << i;
    EXPECT_EQ(rows[i]->skinIndex, expected[i].second) << i;
  }
  // One full row above, half a row and a margin of 15 give -135. The list's height is three rows
  // plus 30, or 270.
  EXPECT_FLOAT_EQ(rows[1]->transform().localPosition().y, -(80 * 1 + 40 + 15));
  EXPECT_FLOAT_EQ(builder_->canvas->sizeDelta.y, 80 * 3 + 30);
  // A rebuild replaces the rows.
  builder_->UpdateGUISkins();
  world_.RunFrame(Frame);
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(SkinsShopTest, RowShowsProgressAndUsesOnlyCompleteUpgrades) {
  // The record made in Build carries no collected count, so the 3 shown comes from this saved
  // value.
  Prefs::SetInt(game::PrefKeys::WeaponSkinsCollectedDetails(0, 0), 3);
  Build({1});
  world_.RunFrame(Frame);
  builder_->UpdateGUISkins();
  world_.RunFrame(Frame);
  GUISkinsCollector& row = *Rows().at(0);
  EXPECT_EQ(row.priceText->text, "3 / 10 " + game::MultiLanguages::SKIN_PARTS());
  EXPECT_EQ(row.damageText->text, "+50% " + game::MultiLanguages::SKIN_DAMAGE());
  EXPECT_EQ(row.buttonText->text, game::MultiLanguages::SKIN_COLLECTING());
  EXPECT_FALSE(row.useButton->interactable);
  // 3 + 7 reaches the price of 10 exactly, which is enough. The same row picks this up on the next
  // frame, without a rebuild.
  manager_->AddCollectDetailByItemID(0, 0, 7);
  world_.RunFrame(Frame);
  EXPECT_EQ(row.buttonText->text, game::MultiLanguages::SKIN_USE());
  EXPECT_TRUE(row.useButton->interactable);
  row.useButton->Click();
  EXPECT_TRUE(manager_->weaponSkins[0].skins[0].isUsed);
  world_.RunFrame(Frame);
  EXPECT_TRUE(row.useButton->interactable);  // applied, still usable
}

TEST_F(SkinsShopTest, OpeningAndClosingDriveTheUpgradeTutorial) {
  Build({1});
  platform::Text* title = world_.Find("SkinsShopText")->GetComponent<platform::Text>();
  // Outside the tutorial nothing changes.
  shop_->OpenShop();
  EXPECT_TRUE(shop_->isShoping);
  EXPECT_TRUE(title->enabled());
  shop_->CloseShop();
  EXPECT_EQ(game_->skinTutorialStage, 0);

  game_->startSkinTutorial = true;
  game_->skinTutorialStage = 1;
  shop_->CloseShop();  // closing at stage 1 leaves it running
  EXPECT_TRUE(game_->startSkinTutorial);
  shop_->OpenShop();
  EXPECT_EQ(game_->skinTutorialStage, 2);
  EXPECT_FALSE(title->enabled());
  // Closing at stage 2, unlike at stage 1, ends the tutorial.
  shop_->CloseShop();
  EXPECT_FALSE(game_->startSkinTutorial);
  EXPECT_EQ(Prefs::GetInt(game::PrefKeys::NeedSkinTutorial), 0);
}

}  // namespace
