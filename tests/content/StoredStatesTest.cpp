// Stored values a tampered store may hold, for every key the game reads: the
// start-up, the menu and the game scene run on them without an arithmetic
// fault (the sanitizer preset stops at any signed overflow).
#include <gtest/gtest.h>

#include <random>

#include "StoredStates.h"
#include "gameplay/GameplayManager.h"
#include "platform/TestSupport.h"

namespace {

TEST(StoredStates, TheGameStartsOnHostileStoredValues) {
  testing_support::LogCapture log;
  const std::vector<std::string> keys = game::KnownKeys();
  std::mt19937 random(27027);
  const stored_states::Draw draw = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
  platform::World world;
  stored_states::RegisterScenes(world);
  constexpr int States = 200;
  // Building both scenes is the slow part: every state runs the start-up on
  // its values, and one in forty runs the scenes too.
  constexpr int ScenesEvery = 40;
  int scenesRun = 0;
  for (int state = 0; state < States; ++state) {
    SCOPED_TRACE("state " + std::to_string(state));
    platform::PrefStore& store = platform::PrefStore::Current();
    store.Open({});
    stored_states::Fill(store, draw, keys);
    const int32_t sessions = store.GetInt(game::PrefKeys::SessionNumber);
    const int32_t launches = store.GetInt(game::PrefKeys::CountLaunch);
    const bool scenes = state % ScenesEvery == 0;
    if (scenes) {
      stored_states::RunMenuAndGame(world, 60);
      ++scenesRun;
    } else {
      game::BalanceSettings::ResetForTest();
      game::ResetStartUpForTest();
      EXPECT_TRUE(game::RunOncePerRunStartUp());
    }
    // The counters a run raises stop at the top instead of wrapping around.
    EXPECT_EQ(store.GetInt(game::PrefKeys::SessionNumber), platform::SaturatingAdd(sessions, 1));
    if (scenes) {
      EXPECT_EQ(store.GetInt(game::PrefKeys::CountLaunch), platform::SaturatingAdd(launches, 1));
    }
  }
  EXPECT_EQ(scenesRun, States / ScenesEvery);
  platform::PrefStore::Current().Open({});
  game::BalanceSettings::ResetForTest();
  game::ResetStartUpForTest();
}

}  // namespace
