/*
 * Checks what starting the game does to the stored preferences and the balance tables, from the
 * first-run defaults to the headless runner that decides when they are applied. The start-up
 * guard, the balance tables and the current store belong to the process, so the fixture resets
 * them around each test and some tests do it again for each case. Several checks compare a dump of
 * the whole store, which catches keys written by mistake as well as wrong values. The remaining
 * tests cover how flags are read and how composed keys are matched to the key table.
 */
#include "gameplay/StartUp.h"

#include <gtest/gtest.h>

#include <set>

#include "app/Runner.h"
#include "balance/BalanceSettings.h"
#include "gameplay/PrefKeys.h"
#include "platform/TestSupport.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"
#include "platform/settings/Settings.h"
#include "platform/store/PrefStore.h"

namespace {

using platform::PrefStore;
namespace Prefs = platform::Prefs;
namespace Keys = game::PrefKeys;

// Each test starts from an empty store of its own.
class StartUpTest : public ::testing::Test {
 protected:
  // The guard must be reset, or a start-up done by an earlier test would turn RunOncePerRunStartUp
  // into a no-op here. The balance tables are left empty on purpose, since some tests check
  // whether start-up fills them.
  void SetUp() override {
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::ResetStartUpForTest();
    game::BalanceSettings::ResetForTest();
  }
  void TearDown() override {
    PrefStore::Current().Close();
    game::ResetStartUpForTest();
    game::BalanceSettings::ResetForTest();
  }

  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
};

TEST_F(StartUpTest, FirstRunWritesTheDefaultsAndASecondRunOnlyCountsTheSession) {
  game::ApplyFirstRunDefaults();
  // Entries are listed in key order with their values as text. The comparison covers the whole
  // store, so a new default has to be added here at its sorted place.
  const std::vector<platform::PrefEntry> firstRun = {
      {"CurrentLevel", platform::PrefType::Int, "1"}, {"CurrentWave", platform::PrefType::Int, "0"},
      {"KillCount", platform::PrefType::Int, "0"},    {"NeedSkinTutorial", platform::PrefType::Int, "1"},
      {"NeedTutorial", platform::PrefType::Int, "1"}, {"PlayerScore", platform::PrefType::Int, "0"},
      {"SessionDeathNumber", platform::PrefType::Int, "0"}, {"SessionNumber", platform::PrefType::Int, "1"}};
  EXPECT_EQ(PrefStore::Current().Dump(), firstRun);  // no money: that is the first-run grant's

  // Progress made since is kept; only the session counters move.
  Prefs::SetInt(Keys::NeedTutorial, 0);
  // The wave, level and kill values differ from the defaults, so a second run that rewrote them
  // would be noticed: wave 4 would fall back to 0.
  Prefs::SetInt(Keys::CurrentWave, 4);
  Prefs::SetInt(Keys::CurrentLevel, 0);
  Prefs::SetInt(Keys::KillCount, 33);
  Prefs::SetInt(Keys::SessionDeathNumber, 3);
  game::ApplyFirstRunDefaults();
  EXPECT_EQ(Prefs::GetInt(Keys::NeedTutorial), 0);
  EXPECT_EQ(Prefs::GetInt(Keys::NeedSkinTutorial), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::CurrentWave), 4);
  EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), 0);
  EXPECT_EQ(Prefs::GetInt(Keys::KillCount), 33);
  EXPECT_EQ(Prefs::GetInt(Keys::PlayerScore), 0);
  // The session count goes from 1 to 2, while the deaths of the last session, set to 3 above,
  // start again at 0.
  EXPECT_EQ(Prefs::GetInt(Keys::SessionNumber), 2);
  EXPECT_EQ(Prefs::GetInt(Keys::SessionDeathNumber), 0);
  EXPECT_FALSE(Prefs::Exists(Keys::PlayerMoney));
}

// The second call also returns true although it does no work: the result reports that start-up
// succeeded, not that it ran just now. A repeated run would show up as session number 2.
TEST_F(StartUpTest, StartUpRunsOncePerProcess) {
  EXPECT_FALSE(game::StartUpHasRun());
  EXPECT_TRUE(game::RunOncePerRunStartUp());
  EXPECT_TRUE(game::RunOncePerRunStartUp());
  EXPECT_TRUE(game::StartUpHasRun());
  EXPECT_EQ(Prefs::GetInt(Keys::SessionNumber), 1);
  EXPECT_EQ(game::BalanceSettings::waves.size(), 11u);  // read once, not twice
}

// The level goes from 3 to 0 and the death flag from 1 to 0, while wave 6 and the money stay. As
// the whole store is compared, the reset may not create any other key either.
TEST_F(StartUpTest, ProgressResetWritesOnlyTheLevelAndTheDeathFlag) {
  Prefs::SetInt(Keys::PlayerDead, 1);
  Prefs::SetInt(Keys::CurrentLevel, 3);
  Prefs::SetInt(Keys::CurrentWave, 6);
  Prefs::SetInt(Keys::PlayerMoney, 1234);
  game::ClearProgress();
  const std::vector<platform::PrefEntry> after = {{"CurrentLevel", platform::PrefType::Int, "0"},
                                                  {"CurrentWave", platform::PrefType::Int, "6"},
                                                  {"PlayerDead", platform::PrefType::Int, "0"},
                                                  {"PlayerMoney", platform::PrefType::Int, "1234"}};
  EXPECT_EQ(PrefStore::Current().Dump(), after);
}

// PrefFlag accepts exactly 1, so 2 and -1 read as false. PlayerInitialized accepts any value but
// 0, so both of those count as initialized; an absent key is false for both.
TEST_F(StartUpTest, FlagsAreTrueOnlyAtExactlyOneExceptPlayerInitialize) {
  struct Case {
    // An empty optional means that neither key is written for the case.
    std::optional<int> stored;
    bool flag;
    bool initialized;
  };
  const Case cases[] = {{std::nullopt, false, false}, {0, false, false}, {1, true, true},
                        {2, false, true},             {-1, false, true}};
  for (const Case& c : cases) {
    // Each case gets its own file named after its value. The absent case uses 99, which no other
    // case stores.
    PrefStore::Current().Open(dir_ / ("flags" + std::to_string(c.stored.value_or(99)) + ".sqlite"));
    if (c.stored) {
      Prefs::SetInt(Keys::NeedTutorial, *c.stored);
      Prefs::SetInt(Keys::PlayerInitialize, *c.stored);
    }
    EXPECT_EQ(game::PrefFlag(Keys::NeedTutorial), c.flag) << c.stored.value_or(99);
    EXPECT_EQ(game::PlayerInitialized(), c.initialized) << c.stored.value_or(99);
  }
}

// Each key builder is checked twice: its text must match the literal, so that saved games keep
// their keys, and the table must recognise that text.
TEST_F(StartUpTest, ComposedKeysAreFoundInTheKeyTable) {
  struct Case {
    std::string key;
    std::string_view expected;
    std::string_view family;
  };
  const Case cases[] = {
      {Keys::OpenLevel(3), "OpenLevel3", Keys::OpenLevelPrefix},
      {Keys::WeaponSkinsIsUsed(13, 2), "WeaponSkinsIsUsed-13-2", Keys::WeaponSkinsIsUsedPrefix},
      {Keys::WeaponSkinsCollectedDetails(7, 0), "WeaponSkinsCollectedDetails-7-0",
       Keys::WeaponSkinsCollectedDetailsPrefix},
      {Keys::WeaponSkinsIsCollect(31, 10), "WeaponSkinsIsCollect-31-10", Keys::WeaponSkinsIsCollectPrefix},
      {Keys::CurrentAmmoInMag(7), "CurrentAmmoInMag7", Keys::CurrentAmmoInMagPrefix},
      {Keys::CurrentAmmoInPack(13), "CurrentAmmoInPack13", Keys::CurrentAmmoInPackPrefix},
      {Keys::WeaponID(13), "WeaponID13", Keys::WeaponIDPrefix},
      {Keys::Shortcut(2), "Shortcut2", Keys::ShortcutPrefix},
      {Keys::PlankIsBuying(0), "plankIsBuying_0", Keys::PlankIsBuyingPrefix},
      {Keys::TimeLastLoot(1), "TimeLastLoot1", Keys::TimeLastLootPrefix},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key, c.expected);
    // The lookup returns the entry of the whole family, named by its prefix: "OpenLevel3" leads to
    // the OpenLevel entry, not to one of its own.
    const game::PrefKeyInfo* info = game::FindPrefKey(c.key);
    ASSERT_NE(info, nullptr) << c.key;
    EXPECT_EQ(info->name, c.family) << c.key;
  }
  // Each of these misses a valid key by one detail: no index, a leading zero, a negative index, a
  // missing second index, and a lower-case letter where the table has a capital.
  for (const char* unknown : {"OpenLevel", "OpenLevel03", "OpenLevel-1", "WeaponSkinsIsUsed-13", "Currentwave"})
    EXPECT_EQ(game::FindPrefKey(unknown), nullptr) << unknown;

  // An indexed key carries the type and the absent value of its family, here a number kept as
  // text.
  const game::PrefKeyInfo* loot = game::FindPrefKey("TimeLastLoot2");
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->type, game::PrefKeyType::Text);
  EXPECT_EQ(loot->absentText, "621355968000000000");
  EXPECT_EQ(game::FindPrefKey("Language")->absentInt, 7);

  // Inserting into a set fails on a repeated name, which is then printed. The total is fixed, so
  // adding or removing a table entry means changing this number.
  std::set<std::string_view> names;
  for (const game::PrefKeyInfo& info : game::AllPrefKeys()) EXPECT_TRUE(names.insert(info.name).second) << info.name;
  EXPECT_EQ(names.size(), 31u);
}

// The headless runner's start-up: a script whose first scene is not the menu
// gets the first-run defaults and the balance tables; one that loads the menu
// first leaves them to the menu's own component.
TEST_F(StartUpTest, RunnerStartsUpBeforeAFirstSceneOtherThanTheMenu) {
  // Both scripts load the same two scenes, and only their order differs.
  struct Case {
    const char* script;
    bool startedUp;
  };
  const Case cases[] = {{"load Room; load MenuScene", true}, {"load MenuScene; load Room", false}};
  for (const Case& c : cases) {
    PrefStore::Current().Open(dir_ / (std::string(c.startedUp ? "a" : "b") + ".sqlite"));
    // The guard and the tables outlive the first case, so without these resets the second would
    // look started up already.
    game::ResetStartUpForTest();
    game::BalanceSettings::ResetForTest();
    platform::World world;
    platform::Console::Host host;
    host.world = &world;
    platform::Console console(host);
    // The game registers its own scenes here, so the replacements below have to come afterwards to
    // take effect.
    app::RegisterGame(world, console);
    // Plain stand-ins replace the real scenes: only the runner's hook may start up here.
    world.RegisterScene("MenuScene", [](platform::World& w) { w.CreateObject("Menu"); });
    world.RegisterScene("Room", [](platform::World& w) { w.CreateObject("Floor"); });
    EXPECT_TRUE(console.Execute(c.script, [](const std::string&) {})) << c.script;
    // The first scene alone decides: in the second script Room is loaded too, but after the menu,
    // and start-up still does not run.
    EXPECT_EQ(game::StartUpHasRun(), c.startedUp) << c.script;
    EXPECT_EQ(Prefs::Exists(Keys::NeedTutorial), c.startedUp) << c.script;
    EXPECT_EQ(game::BalanceSettings::waves.empty(), !c.startedUp) << c.script;
  }
}

}  // namespace
