/*
 * Runs a small hand-built world frame by frame and checks the fight's bookkeeping: wave settings,
 * the countdown, health and healing, kills and rewards, and what reaches the preference store.
 * Tests set public fields of the manager and the health components directly, advance time with
 * fixed frames, then read the results back. The fixture's store, settings and world are set up
 * anew for each test. Tests of saving put the game into the wanted state first and only then start
 * recording writes, so the recorded list holds just what the event under test caused. The
 * radiation band check at the end needs no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "balance/BalanceSettings.h"
#include "enemies/DamageManager.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/GameplayManager.h"
#include "localization/MultiLanguages.h"
#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"

namespace {

using game::DamageManager;
using game::GameplayManager;
using platform::GameObject;

constexpr double Frame = 1.0 / 60.0;

// A manager with two levels, a timer line, the player with its overlays and
// one zombie root (health only).
class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is one shared object for the whole process, so whatever an earlier test left open
    // is closed before it is pointed at this test's own directory.
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    ASSERT_TRUE(game::BalanceSettings::GetSettings());
    world_.BeginBuild();
    GameObject& canvas = world_.CreateObject("Canvas");
    timer_ = &world_.CreateObject("TimerText", &canvas).AddComponent<platform::Text>();
    red_ = &world_.CreateObject("RedScreen", &canvas).AddComponent<platform::CanvasGroup>();
    arrow_ = &world_.CreateObject("ArrowMedic", &canvas).AddComponent<platform::CanvasGroup>();
    GameObject& player = world_.CreateObject("Player");
    player.SetTag("Player");
    playerHealth_ = &player.AddComponent<DamageManager>();
    playerHealth_->isPlayer = true;
    GameObject& zombie = world_.CreateObject("Zombie");
    zombie.SetTag("Enemy");
    zombie.transform().SetPosition({0, 0, 5});
    zombieHealth_ = &zombie.AddComponent<DamageManager>();
    manager_ = &world_.CreateObject("GameplayManager").AddComponent<GameplayManager>();
    // Two entries make index 1 valid, which the tests use as the current level.
    manager_->levels.resize(2);
    manager_->timerForPlayer = timer_;
    world_.EndBuild();
    world_.RunFrame(Frame);
    manager_->StopGame();  // no wave cycle of its own during the tests
    manager_->StopAllSequences();
  }
  void TearDown() override {
    // The observer captures the fixture, so it is taken off before the fixture goes; otherwise the
    // shared store would keep a callback into a destroyed object.
    platform::PrefStore::Current().SetWriteObserver({});
    world_.Clear();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
  }
  void RunSeconds(double seconds) {
    // Rounds up to whole frames: 6.5 s gives 390. The small subtraction keeps a rounding error in
    // the division, such as 390.0000000000001, from adding one more frame.
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }

  // Every key written to the store from now on, in order.
  void WatchWrites() {
    writes_.clear();
    platform::PrefStore::Current().SetWriteObserver([this](std::string_view key) { writes_.emplace_back(key); });
  }
  // A running wave of level 1 with `kind1` zombies of kind 1 to kill.
  void RunningWave(int kind1) {
    // The wave starts through the manager's own flag and one frame, and the counts are replaced
    // only once it is under way, so a test knows exactly how many kills end it. The zombie is
    // restarted last, to be alive under the running wave's multipliers.
    manager_->currentLevel = 1;
    manager_->currentWave = 4;
    manager_->StartGame();
    manager_->needStartWave = true;
    world_.RunFrame(Frame);
    ASSERT_TRUE(manager_->isWave);
    manager_->zombiesCount = {kind1, 0, 0};
    zombieHealth_->RestartZombie();
  }

  // Declared ahead of the world so that it is destroyed after it; members go in reverse order.
  testing_support::TempDir dir_;
  platform::World world_;
  std::vector<std::string> writes_;
  // These point at components that belong to the world and must not be used once it is cleared.
  GameplayManager* manager_ = nullptr;
  platform::Text* timer_ = nullptr;
  platform::CanvasGroup* red_ = nullptr;
  platform::CanvasGroup* arrow_ = nullptr;
  DamageManager* playerHealth_ = nullptr;
  DamageManager* zombieHealth_ = nullptr;
};

TEST_F(CombatTest, WaveRecordsAndBonus) {
  struct Case {
    int wave, record, extraKind1, extraKind2;
    float extraFactor;
  };
  // Ten records repeat with a surcharge for each round completed. Wave 23 uses record (23 - 1) %
  // 10 + 1 = 3 after two full rounds, so both factors rise by 2 * 0.05 = 0.1; wave 10 is still in
  // the first round and gets nothing extra.
  const Case cases[] = {{10, 10, 0, 0, 0}, {11, 1, 1, 0, 0.05f}, {16, 6, 1, 1, 0.05f}, {23, 3, 2, 1, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave);
    manager_->currentWave = c.wave;
    manager_->SetWaveSettings();
    using B = game::BalanceSettings;
    EXPECT_EQ(manager_->zombiesCount[0], B::GetZombiesSettings(c.record, 0) + c.extraKind1);
    EXPECT_EQ(manager_->zombiesCount[1], B::GetZombiesSettings(c.record, 1) + c.extraKind2);
    EXPECT_EQ(manager_->zombiesCount[2], B::GetZombiesSettings(c.record, 2));
    EXPECT_FLOAT_EQ(manager_->healthMultiplier, B::GetMultiplierSettings(c.record, 2) + c.extraFactor);
    EXPECT_FLOAT_EQ(manager_->damageMultiplier, B::GetMultiplierSettings(c.record, 1) + c.extraFactor);
    // Money takes the record's multiplier as it is, without the surcharge that health and damage
    // get.
    EXPECT_FLOAT_EQ(manager_->moneyMultiplier, B::GetMultiplierSettings(c.record, 0));
  }
}

TEST_F(CombatTest, CountdownDarkensToRedInItsLastThirdAndStartsTheWaveAtZero) {
  manager_->StartSequence(manager_->StartCountdown(10, true, true));
  // No frame has run yet: the sequence's first step happens inside the start call.
  EXPECT_EQ(timer_->text, "10");
  RunSeconds(6.5);
  // 3.5 s are left and the display rounds up. The last third begins at about 3.33 s, so the colour
  // is still untouched.
  EXPECT_EQ(timer_->text, "4");
  EXPECT_EQ(timer_->color, platform::Color::White());
  RunSeconds(4);
  EXPECT_TRUE(manager_->needStartWave);
  EXPECT_FALSE(timer_->enabled());
  EXPECT_EQ(timer_->text, "0");
  EXPECT_NEAR(timer_->color.r, 0.8f, 1e-5f);
  EXPECT_NEAR(timer_->color.g, 0.2f, 1e-5f);
  EXPECT_NEAR(timer_->color.b, 0.2f, 1e-5f);
}

TEST_F(CombatTest, StopGameCancelsACountdownWithoutAWave) {
  manager_->StartSequence(manager_->StartCountdown(10, true, true));
  RunSeconds(3.5);
  manager_->StopGame();
  // Runs well past the moment the countdown would have ended, 6.5 s after the stop.
  RunSeconds(10);
  EXPECT_FALSE(manager_->needStartWave);
}

TEST_F(CombatTest, ZombieHealthAndRewardFromTheMultipliers) {
  manager_->healthMultiplier = 1.5f;
  manager_->moneyMultiplier = 1;
  manager_->currentLevel = 1;
  manager_->levels[1].levelHealthMultiplier = 2;
  manager_->levels[1].levelMoneyMultiplier = 1;
  // The reward is random, so many restarts are sampled against its range; health must come out the
  // same each time.
  for (int i = 0; i < 200; ++i) {
    zombieHealth_->RestartZombie();
    // The wave's and the level's multipliers both apply: 100 * 1.5 * 2.
    ASSERT_FLOAT_EQ(zombieHealth_->currentHP, 300);
    ASSERT_GE(zombieHealth_->currentMoney, 0);
    ASSERT_LE(zombieHealth_->currentMoney, 19);
  }
}

TEST_F(CombatTest, TwoHitsInOneFrameKillOnce) {
  manager_->zombiesCount = {3, 0, 0};
  zombieHealth_->RestartZombie();
  zombieHealth_->ApplyDamage(zombieHealth_->currentHP);
  zombieHealth_->ApplyDamage(50);
  // Damage only lowers the health; the death itself is settled in a later frame, which is why the
  // second hit must not count as another kill.
  EXPECT_FALSE(zombieHealth_->isDead);
  world_.RunFrame(Frame);
  world_.RunFrame(Frame);
  EXPECT_TRUE(zombieHealth_->isDead);
  EXPECT_EQ(manager_->zombiesCount[0], 2);
  EXPECT_EQ(manager_->killCount, 1);
}

TEST_F(CombatTest, RedOverlayAndMedicArrowFromForty) {
  playerHealth_->currentHP = 40;
  world_.RunFrame(Frame);
  EXPECT_FLOAT_EQ(red_->alpha(), 0.25f);
  EXPECT_FLOAT_EQ(arrow_->alpha(), 1);
  // The limit of 40 is inclusive, and just above it both overlays are fully gone.
  playerHealth_->currentHP = 40.01f;
  world_.RunFrame(Frame);
  EXPECT_FLOAT_EQ(red_->alpha(), 0);
  EXPECT_FLOAT_EQ(arrow_->alpha(), 0);
}

TEST_F(CombatTest, HealingStopsAtFullHealth) {
  EXPECT_FALSE(playerHealth_->HealPlayer(25));  // 100 of 100
  playerHealth_->currentHP = 90;
  // 90 + 25 is cut to 100. Healing is refused at full health and also at zero, so it cannot
  // revive.
  EXPECT_TRUE(playerHealth_->HealPlayer(25));
  EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100);
  playerHealth_->currentHP = 0;
  EXPECT_FALSE(playerHealth_->HealPlayer(25));
}

TEST_F(CombatTest, ASurvivedWaveStoresMoneyKillsAndScoreThenTheWave) {
  RunningWave(1);
  manager_->playerMoney = 40;
  WatchWrites();
  zombieHealth_->ApplyDamage(1000);
  world_.RunFrame(Frame);
  world_.RunFrame(Frame);
  ASSERT_TRUE(zombieHealth_->isDead);
  EXPECT_FALSE(manager_->isWave);
  EXPECT_EQ(manager_->currentWave, 5);
  const std::vector<std::string> expected{"PlayerMoney", "KillCount", "PlayerScore", "CurrentWave",
                                          "ZombieKillCountWave"};
  // An exact comparison: an extra, missing or reordered write fails.
  EXPECT_EQ(writes_, expected);
  using platform::Prefs::GetInt;
  EXPECT_EQ(GetInt("PlayerMoney"), manager_->playerMoney);
  EXPECT_GE(manager_->playerMoney, 40);  // the kill's reward, 0..19, is in it
  EXPECT_EQ(GetInt("KillCount"), 1);
  EXPECT_EQ(GetInt("PlayerScore"), manager_->playerScore);
  EXPECT_EQ(GetInt("CurrentWave"), 5);
}

// The player's death in a wave stores the death and nothing of the wave's
// progress, and the death is counted once however long the body lies there.
TEST_F(CombatTest, ADeathDuringAWaveStoresOnlyTheDeathOnce) {
  // Two zombies, so the one kill below does not end the wave.
  RunningWave(2);
  zombieHealth_->ApplyDamage(1000);  // one kill of the wave: kept in memory only
  world_.RunFrame(Frame);
  ASSERT_EQ(manager_->killCount, 1);
  WatchWrites();
  playerHealth_->ApplyDamage(10000);
  playerHealth_->ApplyDamage(10000);
  RunSeconds(6);
  EXPECT_TRUE(playerHealth_->isDead);
  EXPECT_FALSE(manager_->isWave);
  const std::vector<std::string> expected{"SessionDeathNumber", "PlayerDead"};
  EXPECT_EQ(writes_, expected);
  using platform::Prefs::GetInt;
  EXPECT_EQ(GetInt("SessionDeathNumber"), 1);
  EXPECT_EQ(GetInt("PlayerDead"), 1);
}

// The death does not cancel a running countdown: its wave starts over the
// body, and when that wave's last zombie dies nothing of it is stored.
TEST_F(CombatTest, AWaveStartedOverADeadPlayerStoresNoProgress) {
  manager_->currentLevel = 1;
  manager_->currentWave = 4;
  manager_->StartGame();
  manager_->StartSequence(manager_->StartCountdown(3, true, true));
  RunSeconds(1);
  playerHealth_->ApplyDamage(10000);
  RunSeconds(1);
  ASSERT_TRUE(playerHealth_->isDead);
  // The death's own writes are already done by now and stay out of the list.
  WatchWrites();
  // Brings the total to 4 s, past the end of the 3 s countdown.
  RunSeconds(2);
  ASSERT_TRUE(manager_->isWave);
  manager_->zombiesCount = {1, 0, 0};
  zombieHealth_->RestartZombie();
  zombieHealth_->ApplyDamage(1000);
  RunSeconds(3);
  EXPECT_TRUE(zombieHealth_->isDead);
  EXPECT_FALSE(manager_->isWave);
  // A survived wave would have moved this on to 5.
  EXPECT_EQ(manager_->currentWave, 4);
  EXPECT_EQ(writes_, std::vector<std::string>{});
}

TEST(SmartZombieAI, RadiationBands) {
  struct Case {
    float d;
    int band;
  };
  // Each limit belongs to the band beyond it: 5 already gives 1, 10 gives 0 and 15 gives -1.
  for (const Case c : {Case{4, 2}, Case{5, 1}, Case{6, 1}, Case{10, 0}, Case{14.9f, 0}, Case{15, -1}})
    EXPECT_EQ(game::SmartZombieAI::RadiationBand(c.d), c.band) << c.d;
}

}  // namespace
