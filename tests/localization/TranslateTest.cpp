/*
 * Checks how the binder puts texts of the table into text objects found by name. The first tests
 * load real scenes: the stored language index is read during Load, and the menu's labels must show
 * that language. The BindingTest cases build two small panels instead and call the shop methods
 * directly, to see which of two equally named texts is set and what happens when a name is not
 * found. The language and the binder's own state are static, so the fixture resets both around
 * each test.
 */
#include "localization/Translate.h"

#include <gtest/gtest.h>

#include "gameplay/PrefKeys.h"
#include "menu/MenuWorld.h"
#include "platform/ui/Widgets.h"

namespace {

using game::MultiLanguages;
using game::TextKey;
using platform::GameObject;
namespace Prefs = platform::Prefs;

// The quality label sits in the settings screen, closed after the first frame.
std::string TextOf(platform::World& world, const char* name) {
  // Inactive objects are included, since the settings screen's label has to be readable while
  // closed. A missing object or component gives a marker text, so the comparison fails with a
  // readable message instead of a null access.
  GameObject* o = world.FindIncludingInactive(name);
  auto* text = o ? o->GetComponent<platform::Text>() : nullptr;
  return text ? text->text : "<missing>";
}

TEST(TranslateTest, FirstStartStoresChineseAndTheMenuShowsIt) {
  testing_support::MenuWorld menu;
  menu.Load("MenuScene");
  // 7 is the index of Chinese; the default of -1 shows that the value was really stored and not
  // just assumed.
  EXPECT_EQ(Prefs::GetInt(game::PrefKeys::Language, -1), 7);
  EXPECT_EQ(TextOf(menu.world(), "StartText"), "开始游戏");
  EXPECT_EQ(TextOf(menu.world(), "SettingsText"), "设置");
  EXPECT_EQ(TextOf(menu.world(), "QualityText"), "质量");
}

TEST(TranslateTest, StoredLanguageChoosesTheTextsAndOutOfRangeGivesEnglish) {
  struct Case {
    int stored;
    int shown;
  };
  // An index outside 0 to 7 is shown as English but stays in the store as it was: 9 gives the
  // texts of language 0 and is still 9 afterwards.
  for (Case c : {Case{1, 1}, Case{0, 0}, Case{9, 0}, Case{-3, 0}, Case{5, 5}}) {
    SCOPED_TRACE(c.stored);
    testing_support::MenuWorld menu;
    // Has to come after the MenuWorld is made and before Load, during which the labels get their
    // texts.
    Prefs::SetInt(game::PrefKeys::Language, c.stored);
    menu.Load("MenuScene");
    EXPECT_EQ(TextOf(menu.world(), "StartText"), MultiLanguages::Text(TextKey::START_GAME, c.shown));
    EXPECT_EQ(TextOf(menu.world(), "QualityText"), MultiLanguages::Text(TextKey::QUALITY, c.shown));
    EXPECT_EQ(Prefs::GetInt(game::PrefKeys::Language), c.stored);  // read, never rewritten
  }
  EXPECT_EQ(MultiLanguages::Text(TextKey::START_GAME, 1), "Играть");
}

TEST(TranslateTest, OneBinderSurvivesSceneLoadsAndTheMenusCopyRemovesItself) {
  testing_support::MenuWorld menu;
  menu.Load("MenuScene");
  platform::Ref<game::Translate> first = menu.world().FindObjectOfType<game::Translate>();
  ASSERT_TRUE(first);
  menu.Load("GameScene");
  EXPECT_EQ(menu.world().FindObjectOfType<game::Translate>(), first.Get());
  menu.Load("MenuScene");
  // Gives the binder that came with the reloaded menu a frame to disappear before the count.
  menu.Frames(1);
  EXPECT_EQ(menu.world().FindObjectsOfType<game::Translate>().size(), 1u);
  EXPECT_EQ(menu.world().FindObjectOfType<game::Translate>(), first.Get());
  // The menu found the surviving binder and bound its new texts.
  EXPECT_EQ(TextOf(menu.world(), "StartText"), "开始游戏");
}

// Two shop panels that each hold a "CloseText"; only one is open at a time.
class BindingTest : public ::testing::Test {
 protected:
  // Uses Spanish, so a bound text differs from the English default as well as from the "-" the
  // panels start with. The reset comes before the new binder is created, so nothing kept from an
  // earlier test affects it.
  void SetUp() override {
    MultiLanguages::SetLanguage(2);
    game::Translate::ResetForTest();
    translate_ = &world_.CreateObject("Translate").AddComponent<game::Translate>();
    plank_ = &Panel("PlankPanel", {"PlankShopText", "CloseText"});
    weapon_ = &Panel("WeaponPanel", {"InventoryText", "ShopText", "CloseText"});
  }
  // The world, and the binder in it, goes first; the static state is reset after that, so nothing
  // points at a destroyed binder.
  void TearDown() override {
    world_.Clear();
    game::Translate::ResetForTest();
    MultiLanguages::SetLanguage(0);
  }
  // Each text starts as "-", which lets a test tell a text that was never set from one that was.
  GameObject& Panel(const char* name, std::initializer_list<const char*> texts) {
    GameObject& panel = world_.CreateObject(name);
    for (const char* t : texts) world_.CreateObject(t, &panel).AddComponent<platform::Text>().text = "-";
    return panel;
  }
  // Searches inside the given panel, because a search of the world by name could return either of
  // the two close texts.
  static std::string Close(GameObject& panel) {
    return panel.transform().Find("CloseText")->gameObject().GetComponent<platform::Text>()->text;
  }

  testing_support::LogCapture log_;
  platform::World world_;
  game::Translate* translate_ = nullptr;
  GameObject* plank_ = nullptr;
  GameObject* weapon_ = nullptr;
};

TEST_F(BindingTest, EachShopBindsTheCloseTextOfTheOpenPanel) {
  weapon_->SetActive(false);
  translate_->TranslatePlankShop();
  EXPECT_EQ(TextOf(world_, "PlankShopText"), MultiLanguages::Text(TextKey::PLANK_SHOP, 2));
  EXPECT_EQ(Close(*plank_), MultiLanguages::Text(TextKey::CLOSE, 2));
  // The closed panel's text keeps its mark, so the binding went to the open panel and not to both.
  EXPECT_EQ(Close(*weapon_), "-");

  plank_->SetActive(false);
  weapon_->SetActive(true);
  translate_->TranslateShop();
  EXPECT_EQ(Close(*weapon_), MultiLanguages::Text(TextKey::CLOSE, 2));
  EXPECT_EQ(TextOf(world_, "ShopText"), MultiLanguages::Text(TextKey::SHOP, 2));
}

TEST_F(BindingTest, AMissingNameSetsNoneOfThePanelsTexts) {
  // With this panel closed, the weapon panel has the one active CloseText, and the hidden ShopText
  // is the one name that cannot be found.
  plank_->SetActive(false);
  world_.Find("ShopText")->SetActive(false);
  translate_->TranslateShop();
  // InventoryText could be found, yet it stays unset: all names are resolved before a text is
  // written. The warning is the sign of the failure.
  EXPECT_EQ(TextOf(world_, "InventoryText"), "-");
  EXPECT_EQ(Close(*weapon_), "-");
  EXPECT_FALSE(log_.Warnings().empty());
}

}  // namespace
