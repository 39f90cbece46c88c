/*
 * Drives a GameplayManager inside a small hand-built world and checks what it leaves in its
 * fields, the preference store and the scene. A typical test writes preferences first, calls
 * Build, which creates the scene and the manager in one go, and then often runs frames before
 * looking at the results. The order matters, because creation already reads the stored progress,
 * while the tests look for the start level and interface text only after a frame. The store, the
 * balance settings and the language are shared process-wide, so the fixture puts them back around
 * every test.
 */
#include "gameplay/GameplayManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "gameplay/PrefKeys.h"
#include "localization/MultiLanguages.h"
#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"

namespace {

using game::GameplayManager;
using platform::GameObject;
using platform::Quaternion;
namespace Prefs = platform::Prefs;
namespace Keys = game::PrefKeys;

// One simulated step in seconds. Tests advance time only in these steps, so swing timings do not
// depend on the speed of the machine.
constexpr double Frame = 1.0 / 60.0;

// A house of four levels reduced to the objects the manager names: level
// roots, level doors with blockers and price signs, gun-shop doors with
// blockers, spawn points, the player and the interface lines.
class GameplayManagerTest : public ::testing::Test {
 protected:
  // Balance and language are static state that an earlier test may have changed. The ASSERT stops
  // the test here if the settings cannot be loaded, since the multiplier checks compare against
  // them.
  void SetUp() override {
    FreshStore();
    game::BalanceSettings::ResetForTest();
    ASSERT_TRUE(game::BalanceSettings::GetSettings());
    game::MultiLanguages::SetLanguage(0);
  }
  void TearDown() override {
    // The world goes first, so its objects are destroyed while the store is still open.
    world_.Clear();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::MultiLanguages::SetLanguage(0);
  }

  // An empty store of its own, in a new file.
  void FreshStore() {
    // PrefStore::Current() is shared, so the previous file has to be closed before another is
    // opened. The counter gives every call a new name in the same directory, prefs-1, then
    // prefs-2, so no keys carry over.
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / ("prefs-" + std::to_string(++stores_) + ".sqlite"));
  }

  // Stored progress of a resumed game past the tutorial.
  static void StoreResumedGame(int wave) {
    Prefs::SetInt(Keys::NeedTutorial, 0);
    Prefs::SetInt(Keys::CurrentWave, wave);
  }

  static platform::MeshRenderer& AddBlock(GameObject& object) {
    return platform::AddMesh(object, platform::MeshBuilder::Box({1, 2.2f, 0.1f}), nullptr);
  }

  // Builds the scene (inside a build, so the manager's creation sees all of it).
  GameplayManager& Build(std::vector<bool> open = {true, true, false, false}, std::vector<int> cost = {0, 0, 200, 300}) {
    // Both vectors are indexed by level and must have the same length, because the loop bound
    // comes from open alone. The manager's fields can be filled in after AddComponent because its
    // creation waits for the end of the build.
    world_.BeginBuild();
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < open.size(); ++i) {
      const std::string n = std::to_string(i);
      GameObject& root = world_.CreateObject("Level_" + n);
      roots.push_back(&root);
      // Spawn points lie 10 units apart in x, for example (20, 0, 1) for level 2, so the player's
      // position alone tells which level was started.
      world_.CreateObject("Player_Spawn_Level_" + n, &root).transform().SetLocalPosition({float(i) * 10, 0, 1});
      // Level 0 is the hall. It holds the doors to the other levels and has no level door or
      // gun-shop door of its own.
      if (i == 0) continue;
      GameObject& hall = *roots[0];
      world_.CreateObject("Door_Level_" + n, &hall);
      AddBlock(world_.CreateObject("Door_Level_Block_" + n, &hall));
      // Level 1 costs nothing by default and gets no price sign, so the manager has to cope with a
      // level door that lacks one.
      if (i >= 2) world_.CreateObject("Cost_Level_" + n, &hall).AddComponent<platform::TextMesh>();
      world_.CreateObject("Door_GunShop_" + n, &root);
      AddBlock(world_.CreateObject("Door_GunShop_Block_" + n, &root));
    }
    GameObject& player = world_.CreateObject("Player");
    player.SetTag("Player");
    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto line = [&](const char* name) -> platform::Text& {
      return world_.CreateObject(name, &canvas).AddComponent<platform::Text>();
    };
    platform::Text& timer = line("TimerText");
    platform::Text& score = line("ScoreText");
    platform::Text& money = line("MoneyText");
    platform::Text& message = line("MessageText");
    message.gameObject().AddComponent<platform::CanvasGroup>();

    GameplayManager& manager = world_.CreateObject("GameplayManager").AddComponent<GameplayManager>();
    manager.timerForPlayer = timer;
    manager.scoreForPlayer = score;
    manager.moneyText = money;
    manager.messageForPlayer = message;
    for (size_t i = 0; i < open.size(); ++i) {
      game::Levels level;
      level.level = roots[i];
      level.isOpen = open[i];
      level.levelCost = cost[i];
      manager.levels.push_back(level);
    }
    // Once this returns, the manager has been created with its levels and interface lines set, but
    // no frame has run yet.
    world_.EndBuild();
    return manager;
  }

  void RunSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame. Without it, a quotient just under a whole number,
    // such as 1.9 s coming out a hair below 114, would lose a frame.
    const int frames = static_cast<int>(seconds / Frame + 0.5);
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }

  GameObject& Named(const std::string& name) {
    // Searches inactive objects too, because the levels other than the current one are switched
    // off together with their doors.
    GameObject* found = world_.FindIncludingInactive(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // Reads the renderer's enabled flag, not whether the object is active. It serves blockers and
  // price signs alike.
  bool RendererShown(const std::string& name) { return Named(name).GetComponent<platform::Renderer>()->enabled(); }
  // The angle from the unrotated pose has no sign, so a door turned by -70 degrees reads 70.
  // Direction has to be checked separately through DoorOpenPose.
  float AngleOf(const std::string& name) {
    return Quaternion::Angle(Quaternion::Identity(), Named(name).transform().localRotation());
  }

  // Declared before the world and therefore destroyed after it. The store files live in this
  // directory.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  int stores_ = 0;
  platform::World world_;
};

// Wave 0 starts in level 1 and any later wave tried here starts in level 0, whatever level was
// stored. Case {0, 3, 1} shows it: stored level 3 is ignored and overwritten with 1.
TEST_F(GameplayManagerTest, StartLevelFollowsTheWaveNotTheStoredLevel) {
  struct Case {
    int wave;
    int storedLevel;
    int startLevel;
  };
  for (const Case c : {Case{0, 0, 1}, Case{0, 3, 1}, Case{1, 1, 0}, Case{2, 2, 0}, Case{11, 1, 0}}) {
    SCOPED_TRACE("wave " + std::to_string(c.wave) + ", stored level " + std::to_string(c.storedLevel));
    StoreResumedGame(c.wave);
    Prefs::SetInt(Keys::CurrentLevel, c.storedLevel);
    GameplayManager& manager = Build();
    world_.RunFrame(Frame);
    EXPECT_EQ(manager.currentLevel, c.startLevel);
    EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), c.startLevel);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Named("Level_" + std::to_string(i)).activeSelf(), i == c.startLevel) << "level " << i;
    // The player stands on the start level's spawn point.
    EXPECT_EQ(world_.Find("Player")->transform().position(),
              Named("Player_Spawn_Level_" + std::to_string(c.startLevel)).transform().position());
    // The old manager must be gone before the next Build, because a second one removes itself
    // while the first is alive.
    world_.Clear();
  }
}

TEST_F(GameplayManagerTest, FirstGameEntersTheTutorialInLevelOne) {
  Prefs::SetInt(Keys::NeedTutorial, 1);
  Prefs::SetInt(Keys::CurrentWave, 0);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  EXPECT_TRUE(manager.isTutorial);
  EXPECT_FALSE(manager.isGame);
  EXPECT_EQ(manager.tutorialStage, 1);
  // Stage 1's entry actions ran in the first frame.
  EXPECT_FALSE(manager.tutorialStageSwitch);
  EXPECT_EQ(manager.currentLevel, 1);
}

// A stored death clears its own flag and sets the stored level from 2 back to 0, but wave, money
// and kills survive. No frame is run, so all of this has to happen during creation.
TEST_F(GameplayManagerTest, PlayerDeadResetsBeforeTheValuesAreRead) {
  StoreResumedGame(3);
  Prefs::SetInt(Keys::PlayerDead, 1);
  Prefs::SetInt(Keys::CurrentLevel, 2);
  Prefs::SetInt(Keys::PlayerMoney, 640);
  Prefs::SetInt(Keys::KillCount, 12);
  GameplayManager& manager = Build();
  // Creation alone: the reset ran, the progress is read as stored.
  EXPECT_EQ(Prefs::GetInt(Keys::PlayerDead), 0);
  EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), 0);
  EXPECT_EQ(manager.currentWave, 3);
  EXPECT_EQ(manager.playerMoney, 640);
  EXPECT_EQ(manager.killCount, 12);
  EXPECT_EQ(Prefs::GetInt(Keys::CurrentWave), 3);
}

TEST_F(GameplayManagerTest, StoredOpenFlagBeatsTheSceneFlag) {
  struct Case {
    const char* stored;  // nullptr: absent
    bool sceneOpen;
    bool open;
    int storedAfter;
  };
  // An absent key takes the scene flag and writes it back. A present key wins, and only 1 means
  // open: a stored 2 reads as closed and is left as 2.
  for (const Case c : {Case{nullptr, true, true, 1}, Case{nullptr, false, false, 0}, Case{"0", true, false, 0},
                       Case{"1", false, true, 1}, Case{"2", true, false, 2}}) {
    SCOPED_TRACE(std::string("stored ") + (c.stored ? c.stored : "absent") + ", scene " +
                 (c.sceneOpen ? "open" : "closed"));
    StoreResumedGame(1);
    if (c.stored) Prefs::SetInt(Keys::OpenLevel(2), std::stoi(c.stored));
    GameplayManager& manager = Build({true, true, c.sceneOpen, false});
    EXPECT_EQ(manager.levels[2].isOpen, c.open);
    EXPECT_EQ(Prefs::GetInt(Keys::OpenLevel(2)), c.storedAfter);
    world_.Clear();
    // The first case leaves the key stored as 1, so without a new store the second case would no
    // longer find it absent.
    FreshStore();
  }
}

TEST_F(GameplayManagerTest, LevelsTakeTheirMultipliersFromTheBalanceAndSignsTheirPrice) {
  StoreResumedGame(1);
  GameplayManager& manager = Build();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    // Build leaves the multipliers unset, so matching values must come from creation. Columns 0, 1
    // and 2 of the balance hold money, damage and health.
    EXPECT_EQ(manager.levels[i].levelMoneyMultiplier, game::BalanceSettings::GetLevelSettings(i, 0));
    EXPECT_EQ(manager.levels[i].levelDamageMultiplier, game::BalanceSettings::GetLevelSettings(i, 1));
    EXPECT_EQ(manager.levels[i].levelHealthMultiplier, game::BalanceSettings::GetLevelSettings(i, 2));
  }
  EXPECT_EQ(Named("Cost_Level_2").GetComponent<platform::TextMesh>()->text, "200");
  EXPECT_EQ(Named("Cost_Level_3").GetComponent<platform::TextMesh>()->text, "300");
}

TEST_F(GameplayManagerTest, MoneyKillsAndScore) {
  StoreResumedGame(1);
  Prefs::SetInt(Keys::PlayerMoney, 100);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);

  manager.AddMoneyTemp(25);  // kill money is not stored
  EXPECT_EQ(manager.playerMoney, 125);
  EXPECT_EQ(Prefs::GetInt(Keys::PlayerMoney), 100);
  manager.AddMoney(10);  // a pickup stores the whole money
  EXPECT_EQ(Prefs::GetInt(Keys::PlayerMoney), 135);
  manager.RemoveMoney(35);
  EXPECT_EQ(Prefs::GetInt(Keys::PlayerMoney), 100);
  world_.RunFrame(Frame);
  EXPECT_EQ(world_.Find("MoneyText")->GetComponent<platform::Text>()->text, "100");

  manager.AddKill();
  manager.AddKill();
  EXPECT_EQ(manager.killCount, 2);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(Prefs::GetInt(Keys::KillCount, -1), -1);  // stored only at a wave's end

  struct Case {
    float score;
    int added;
  };
  // The fraction is cut off toward zero, so -2.5 adds -2, where rounding down would add -3.
  for (const Case c : {Case{17.9f, 17}, Case{0.99f, 0}, Case{-2.5f, -2}, Case{40, 40}}) {
    const int before = manager.playerScore;
    manager.AddScore(c.score);
    EXPECT_EQ(manager.playerScore - before, c.added) << c.score;
  }
}

// The price of level 3 is 300. Starting from 299 tests one short, and adding 1 tests the exact
// amount, which must be enough.
TEST_F(GameplayManagerTest, BuyingLevelThreeWithExactlyItsPriceOpensEveryBoughtDoor) {
  StoreResumedGame(1);
  Prefs::SetInt(Keys::OpenLevel(2), 1);  // bought earlier
  Prefs::SetInt(Keys::PlayerMoney, 299);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  ASSERT_EQ(manager.currentLevel, 0);
  // Entering the hall opened the bought doors 1 and 2 at once; 3 stays shut.
  EXPECT_NEAR(AngleOf("Door_Level_2"), 70, 0.01f);
  EXPECT_FALSE(RendererShown("Cost_Level_2"));
  EXPECT_NEAR(AngleOf("Door_Level_3"), 0, 0.01f);
  EXPECT_TRUE(RendererShown("Door_Level_Block_3"));

  EXPECT_FALSE(manager.CheckLevelCost(3));
  manager.BuyLevel(3);  // one short: nothing happens
  EXPECT_FALSE(manager.levels[3].isOpen);
  EXPECT_EQ(manager.playerMoney, 299);

  manager.AddMoneyTemp(1);
  EXPECT_TRUE(manager.CheckLevelCost(3));
  manager.BuyLevel(3);
  EXPECT_EQ(manager.playerMoney, 0);
  // The last coin came through AddMoneyTemp and was never stored by itself; the purchase stores
  // the whole remaining balance.
  EXPECT_EQ(Prefs::GetInt(Keys::PlayerMoney), 0);
  EXPECT_EQ(Prefs::GetInt(Keys::OpenLevel(3)), 1);
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_NEAR(AngleOf("Door_Level_" + n), 70, 0.01f) << n;
    // No frame runs after BuyLevel, so the door is placed in its pose at once and not swung. The
    // exact comparison also fixes the direction, which AngleOf cannot see.
    EXPECT_EQ(Named("Door_Level_" + n).transform().localRotation(), GameplayManager::DoorOpenPose()) << n;
    EXPECT_FALSE(RendererShown("Door_Level_Block_" + n)) << n;
  }
  EXPECT_FALSE(RendererShown("Cost_Level_3"));
}

TEST_F(GameplayManagerTest, TheOpenPoseTurnsMinusSeventyDegreesAboutTheVerticalAxis) {
  const platform::Vector3 euler = GameplayManager::DoorOpenPose().EulerAngles();
  EXPECT_NEAR(euler.x, 0, 1e-3f);
  // Euler angles are reported from 0 to 360, so -70 appears as 360 - 70 = 290.
  EXPECT_NEAR(euler.y, 290, 1e-3f);
  EXPECT_NEAR(euler.z, 0, 1e-3f);
}

TEST_F(GameplayManagerTest, LevelZeroShowsTheLocalizedScoreAndKillLines) {
  StoreResumedGame(2);
  Prefs::SetInt(Keys::PlayerScore, 1234);
  Prefs::SetInt(Keys::KillCount, 56);
  struct Case {
    int language;
    const char* scoreLine;
    const char* killLine;
  };
  for (const Case c : {Case{0, "Score: 1234", "Kill count: 56"}, Case{7, "得分: 1234", "击败: 56"}}) {
    game::MultiLanguages::SetLanguage(c.language);
    Build();
    world_.RunFrame(Frame);
    auto* timer = world_.Find("TimerText")->GetComponent<platform::Text>();
    auto* score = world_.Find("ScoreText")->GetComponent<platform::Text>();
    // In level 0 the timer line carries the score and the score line carries the kill count.
    EXPECT_EQ(timer->text, c.scoreLine);
    EXPECT_EQ(score->text, c.killLine);
    EXPECT_TRUE(timer->enabled());
    EXPECT_TRUE(score->enabled());
    EXPECT_EQ(timer->color, platform::Color::White());
    // The central message starts hidden.
    EXPECT_FALSE(world_.Find("MessageText")->GetComponent<platform::Text>()->enabled());
    world_.Clear();
  }
}

TEST_F(GameplayManagerTest, GunShopDoorSwingsOpenOverTwoSecondsAndStops) {
  StoreResumedGame(1);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  // The door under test belongs to level 1, so that level has to be the current one. Leaving level
  // 0 also hides the timer line.
  manager.SwitchLevel(1);
  EXPECT_FALSE(Named("TimerText").GetComponent<platform::Text>()->enabled());
  manager.OpenDoor(1);
  EXPECT_FALSE(RendererShown("Door_GunShop_Block_1"));
  RunSeconds(1);
  const float afterOne = AngleOf("Door_GunShop_1");
  EXPECT_GT(afterOne, 55);  // exponential: most of the way after one second
  EXPECT_LT(afterOne, 66);
  RunSeconds(1);
  world_.RunFrame(Frame);  // the float timer may land a hair below 2 s
  const float afterTwo = AngleOf("Door_GunShop_1");
  EXPECT_GT(afterTwo, 67);
  // The swing closes part of the remaining gap each frame, so it nears 70 without reaching it. A
  // decay rate of 2 per second, for instance, would give about 60.5 after one second and 68.7
  // after two.
  EXPECT_LT(afterTwo, 70);
  EXPECT_FALSE(manager.needOpenDoor);
  RunSeconds(1);  // cut off: the door stays where it got to
  EXPECT_EQ(AngleOf("Door_GunShop_1"), afterTwo);
  EXPECT_NEAR(manager.doorAngle(), afterTwo, 1e-4f);

  manager.CloseDoor();
  // The two runs, 1.9 s and then 0.2 s, straddle the two-second mark. The blocker vanishes as soon
  // as opening starts but returns only when closing has finished.
  RunSeconds(1.9);
  EXPECT_FALSE(RendererShown("Door_GunShop_Block_1"));
  RunSeconds(0.2);
  EXPECT_TRUE(RendererShown("Door_GunShop_Block_1"));
  EXPECT_LT(AngleOf("Door_GunShop_1"), 3);
}

TEST_F(GameplayManagerTest, ASwingStartedDuringAnotherEndsIt) {
  StoreResumedGame(1);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  manager.SwitchLevel(1);

  // Closing, then opening half a second later: the blocker never shows in the open door.
  manager.CloseDoor();
  RunSeconds(0.5);
  manager.OpenDoor(1);
  EXPECT_FALSE(manager.needCloseDoor);
  // A closing timer left running would end 1.5 s into this run and bring the blocker back, so the
  // run has to last longer than that.
  RunSeconds(2.5);
  EXPECT_FALSE(RendererShown("Door_GunShop_Block_1"));
  EXPECT_GT(AngleOf("Door_GunShop_1"), 67);

  // Opening, then closing: the door ends shut with its blocker, not pulled both ways.
  manager.OpenDoor(1);
  RunSeconds(0.5);
  manager.CloseDoor();
  EXPECT_FALSE(manager.needOpenDoor);
  RunSeconds(2.5);
  EXPECT_TRUE(RendererShown("Door_GunShop_Block_1"));
  EXPECT_LT(AngleOf("Door_GunShop_1"), 3);
}

TEST_F(GameplayManagerTest, LevelIndicesOutsideTheLevelsDoNothing) {
  StoreResumedGame(1);
  Prefs::SetInt(Keys::PlayerMoney, 10000);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  // Covers below the range, the first index past the four levels, and far beyond. With 10000 in
  // hand, a refusal cannot be due to the price.
  for (int bad : {-1, 4, 1000}) {
    manager.SwitchLevel(bad);
    EXPECT_EQ(manager.currentLevel, 0);
    EXPECT_FALSE(manager.CheckLevelCost(bad));
    manager.BuyLevel(bad);
    EXPECT_EQ(manager.playerMoney, 10000);
  }
  EXPECT_TRUE(Named("Level_0").activeSelf());
  bool logged = false;
  for (const std::string& line : log_.Warnings()) logged = logged || line.find("no level 4") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(GameplayManagerTest, ASecondManagerRemovesItselfAndLeavesTheLiveOne) {
  StoreResumedGame(1);
  GameplayManager& first = Build();
  ASSERT_EQ(GameplayManager::instantiate.Get(), &first);
  GameObject& copy = world_.CreateObject("SecondManager");
  // Outside a build, creation runs at once, so the copy is already marked here. The object itself
  // disappears with the next frame.
  copy.AddComponent<GameplayManager>();
  EXPECT_EQ(GameplayManager::instantiate.Get(), &first);
  EXPECT_TRUE(copy.IsMarked());
  world_.RunFrame(Frame);
  EXPECT_EQ(world_.Find("SecondManager"), nullptr);
  EXPECT_EQ(GameplayManager::instantiate.Get(), &first);
}

}  // namespace
