/*
 * Checks the stored quality level, the frame-rate readout and the music object that outlives scene
 * changes. The quality and music tests run in a MenuWorld: the settings are read while the menu
 * scene loads, so a test that needs a stored level writes it before Load and looks at the dropdown
 * and the engine's level afterwards. The stored preference, the engine's level and the dropdown's
 * value have to agree after a start and after a pick. The readout is tested through its static
 * helpers and by running frames in a bare world.
 */
#include <gtest/gtest.h>

#include "gameplay/PrefKeys.h"
#include "localization/FPSDisplay.h"
#include "localization/MusicScript.h"
#include "localization/SettingsManager.h"
#include "menu/MenuWorld.h"
#include "platform/render/Quality.h"
#include "platform/ui/Widgets.h"

namespace {

namespace Prefs = platform::Prefs;
using game::PrefKeys::QualityLevel;

// Needs the menu scene to be loaded. The search includes inactive objects, because the dropdown
// must be found while its screen is closed. Look it up again after another Load instead of keeping
// the reference.
platform::Dropdown& QualityList(platform::World& world) {
  return *world.FindIncludingInactive("QualityDropdown")->GetComponent<platform::Dropdown>();
}

TEST(SettingsManagerTest, FirstStartStoresTheEnginesLevelAndListsEveryPreset) {
  testing_support::MenuWorld menu;
  menu.Load("MenuScene");
  platform::QualitySettings& quality = *game::SettingsManager::Quality();
  // The default of -1 tells a missing key apart from a stored level 0.
  EXPECT_EQ(Prefs::GetInt(QualityLevel, -1), quality.level());
  platform::Dropdown& list = QualityList(menu.world());
  // The presets' labels are texts of the table, in the menu's language (Chinese on a first start).
  std::vector<std::string> labels;
  for (const std::string& name : quality.names()) labels.push_back(game::SettingsManager::QualityLabel(name));
  EXPECT_EQ(labels, (std::vector<std::string>{"低", "中", "高", "极致"}));
  EXPECT_EQ(list.options, labels);
  EXPECT_EQ(list.value(), quality.level());
  ASSERT_TRUE(list.captionText);
  // The position in the list is the level itself, so the caption can be looked up by level.
  EXPECT_EQ(list.captionText->text, labels[static_cast<size_t>(quality.level())]);
  EXPECT_EQ(game::SettingsManager::QualityLabel("Custom"), "Custom") << "a preset without a text keeps its name";
}

TEST(SettingsManagerTest, PickingAnEntryAppliesAndStoresItAndTheNextStartRestoresIt) {
  testing_support::MenuWorld menu;
  menu.Load("MenuScene");
  // Setting the value stands for the player's pick: storing and applying must both follow from it
  // without a further call.
  QualityList(menu.world()).SetValue(2);
  EXPECT_EQ(Prefs::GetInt(QualityLevel), 2);
  EXPECT_EQ(game::SettingsManager::Quality()->level(), 2);

  game::SettingsManager::Quality()->SetLevel(0);  // the engine starts elsewhere; the panel re-applies
  menu.Load("MenuScene");
  EXPECT_EQ(QualityList(menu.world()).value(), 2);
  EXPECT_EQ(game::SettingsManager::Quality()->level(), 2);
  EXPECT_EQ(Prefs::GetInt(QualityLevel), 2);  // selecting at start stores nothing new
}

TEST(SettingsManagerTest, AStoredLevelOutsideThePresetsIsClamped) {
  testing_support::MenuWorld menu;
  // Written before Load, which reads it. With the four presets listed above, 42 becomes 3, the
  // last index.
  Prefs::SetInt(QualityLevel, 42);
  menu.Load("MenuScene");
  const int last = static_cast<int>(game::SettingsManager::Quality()->presets().size()) - 1;
  EXPECT_EQ(game::SettingsManager::Quality()->level(), last);
  EXPECT_EQ(QualityList(menu.world()).value(), last);
}

TEST(FPSDisplayTest, ReadoutRectangleAndFontOnAFullHdScreen) {
  const game::FPSDisplay::Layout l = game::FPSDisplay::LayoutFor(1920, 1080);
  EXPECT_EQ(l.x, 0);
  // The strip begins 100 pixels above the lower edge: 1080 - 980.
  EXPECT_EQ(l.y, 980);
  EXPECT_EQ(l.fontSize, 36);
  EXPECT_GE(l.height, l.fontSize) << "the strip holds its text";
  EXPECT_LE(l.y + l.height, 1080);
  EXPECT_LT(l.width, 1920) << "in from the edge";
  // A frame time of zero, as before the first frame, must not end in a division by it.
  EXPECT_EQ(game::FPSDisplay::TextFor(0), "0 fps");
}

TEST(FPSDisplayTest, StartsAtTenTimesTheRateAndConvergesToIt) {
  testing_support::LogCapture log;
  platform::World world;
  auto& readout = world.CreateObject("FPS").AddComponent<game::FPSDisplay>();
  // One frame of 0.02 s leaves the smoothed time at about 0.002 s, a tenth of it, which reads as
  // 500 fps. Further frames bring it up to 0.02 s, which reads as 50.
  world.RunFrame(1.0 / 50);
  EXPECT_EQ(game::FPSDisplay::TextFor(readout.deltaTime), "500 fps");
  for (int i = 0; i < 300; ++i) world.RunFrame(1.0 / 50);
  EXPECT_EQ(game::FPSDisplay::TextFor(readout.deltaTime), "50 fps");
}

TEST(MusicScriptTest, OneMusicCarrierPlaysAcrossMenuVisits) {
  testing_support::MenuWorld menu;
  menu.Load("MenuScene");
  // Held as a Ref because it turns false when the object is destroyed, which the end of the test
  // checks.
  platform::Ref<game::MusicScript> first = game::MusicScript::Current();
  ASSERT_TRUE(first);
  menu.Load("GameScene");
  EXPECT_EQ(game::MusicScript::Current(), first.Get());
  menu.Load("MenuScene");
  // The count is taken a frame after the load, when a second carrier brought by the menu has to be
  // gone.
  menu.Frames(1);
  EXPECT_EQ(menu.world().FindObjectsOfType<game::MusicScript>().size(), 1u);
  EXPECT_EQ(game::MusicScript::Current(), first.Get());

  first->StopMusic();
  menu.Frames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(game::MusicScript::Current(), nullptr);
}

}  // namespace
