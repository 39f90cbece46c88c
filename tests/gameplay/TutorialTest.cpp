// The first-run and upgrade tutorials' stage machines and the central message.
#include <gtest/gtest.h>

#include <string>

#include "balance/BalanceSettings.h"
#include "gameplay/EnemySpawner.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "localization/MultiLanguages.h"
#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/kit/Indicators.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "weapons/FlyText.h"

namespace {

using game::GameplayManager;
using platform::GameObject;
namespace Prefs = platform::Prefs;
namespace Keys = game::PrefKeys;

// Length of one simulated frame in seconds.
constexpr double Frame = 1.0 / 60.0;

// The hall and the kitchen, the manager's interface lines, the tutorial
// targets, the floating-text template and one tutorial spawner.
class TutorialTest : public ::testing::Test {
 protected:
  // The tables are loaded before any scene is built, and language 0 is fixed so that message texts
  // do not depend on a test that ran earlier.
  void SetUp() override {
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    ASSERT_TRUE(game::BalanceSettings::GetSettings());
    game::MultiLanguages::SetLanguage(0);
  }
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
  }

  // Builds two open levels with the hall at index 0 and the fighting level at index 1. The
  // manager's fields are assigned before EndBuild, so they are in place when it is created.
  GameplayManager& Build() {
    world_.BeginBuild();
    GameObject* roots[2];
    for (int i = 0; i < 2; ++i) {
      roots[i] = &world_.CreateObject("Level_" + std::to_string(i));
      world_.CreateObject("Player_Spawn_Level_" + std::to_string(i), roots[i]);
    }
    world_.CreateObject("Door_GunShop_1", roots[1]);
    // These are bare objects that the manager finds by name. The shop target sits in the hall, the
    // other three in level 1.
    for (const char* target : {"Door_Block_Tutorial", "Door_GunShop_Tutorial", "Door_Level_Tutorial"})
      world_.CreateObject(target, roots[1]);
    world_.CreateObject("Skin_Shop_Tutorial", roots[0]);
    GameObject& spawner = world_.CreateObject("Spawner_1_1", roots[1]);
    spawner.SetTag("EnemySpawner");
    spawner_ = &spawner.AddComponent<game::EnemySpawner>();
    // The spawner is marked for the tutorial and starts switched off, so stage 4 has to turn it on
    // itself.
    spawner_->isTutorial = true;
    spawner_->onActive = false;
    world_.CreateObject("Player").SetTag("Player");

    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto line = [&](const char* name) -> platform::Text& {
      GameObject& o = world_.CreateObject(name, &canvas);
      o.AddComponent<platform::UiRect>();
      return o.AddComponent<platform::Text>();
    };
    platform::Text& message = line("MessageText");
    // The message starts fully transparent, as does the shop arrow below, so a later alpha of 1 is
    // the manager's doing.
    message.gameObject().AddComponent<platform::CanvasGroup>().SetAlpha(0);
    platform::Text& tutorialLine = line("TutorialMessage");
    line("MessagePosition");
    GameObject& arrowShop = world_.CreateObject("ArrowShop", &canvas);
    arrowShop.AddComponent<platform::CanvasGroup>().SetAlpha(0);
    arrows_ = &world_.CreateObject("Arrows", &canvas).AddComponent<platform::OffScreenIndicator>();

    // A template serves only as the source of copies. The copies are named "Fly (copy)", which is
    // how FloatingTexts tells them from it.
    GameObject& fly = world_.CreateTemplate("Fly");
    fly.AddComponent<platform::UiRect>();
    fly.AddComponent<platform::Text>();
    fly.AddComponent<platform::CanvasGroup>();
    fly.AddComponent<game::FlyText>().objectName = game::FlyText::TutorialMessageName;

    GameplayManager& manager = world_.CreateObject("GameplayManager").AddComponent<GameplayManager>();
    manager.messageForPlayer = message;
    manager.tutorialMessage = tutorialLine;
    manager.flyText = fly;
    manager.offScreenArrow = arrows_;
    for (GameObject* root : roots) {
      game::Levels level;
      level.level = root;
      level.isOpen = true;
      manager.levels.push_back(level);
    }
    world_.EndBuild();
    return manager;
  }

  void RunSeconds(double seconds) {
    // Rounds to the nearest frame, so 0.15 s is 9 frames even if the division lands slightly
    // below.
    const int frames = static_cast<int>(seconds / Frame + 0.5);
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }
  // Walks the whole scene and counts the live copies of the floating text; returning true keeps
  // the walk going.
  int FloatingTexts() {
    int count = 0;
    world_.VisitScene([&](GameObject& o) {
      count += o.name() == "Fly (copy)" ? 1 : 0;
      return true;
    });
    return count;
  }
  // The tutorial at `stage` with its entry actions done.
  GameplayManager& AtStage(int stage) {
    // The flag is read during creation, so it is written before Build.
    Prefs::SetInt(Keys::NeedTutorial, 1);
    GameplayManager& manager = Build();
    RunSeconds(2 * Frame);  // past the start's switching off of the spawners
    // The stage and its switch flag are set together: the flag makes the next frame run the entry
    // actions of that stage. The actions of skipped stages never run, so a test that needs their
    // effects must set them up itself.
    manager.tutorialStage = stage;
    manager.tutorialStageSwitch = true;
    world_.RunFrame(Frame);
    return manager;
  }
  platform::Text& Message() { return *world_.Find("Canvas/MessageText")->GetComponent<platform::Text>(); }

  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  platform::World world_;
  // Both pointers refer to components owned by the world. Build sets them, and they are valid only
  // until the world is cleared.
  game::EnemySpawner* spawner_ = nullptr;
  platform::OffScreenIndicator* arrows_ = nullptr;
};

// The message must end between about 2.93 s and 3.08 s, counting the two opening frames. The first
// text uses the central line, while the one for stage 2 appears as a floating copy and leaves the
// central line off.
TEST_F(TutorialTest, FirstMessageIsCentralForMessageTimeLessTwoThenMessagesFloat) {
  Prefs::SetInt(Keys::NeedTutorial, 1);
  GameplayManager& manager = Build();
  RunSeconds(2 * Frame);
  EXPECT_TRUE(Message().enabled());
  EXPECT_EQ(Message().text, game::MultiLanguages::GAME_TUTORIAL_1());
  EXPECT_EQ(FloatingTexts(), 0);
  RunSeconds(2.9);
  EXPECT_EQ(manager.tutorialStage, 1);
  RunSeconds(0.15);
  // The end of the message is what moves the tutorial on.
  EXPECT_EQ(manager.tutorialStage, 2);
  EXPECT_FALSE(Message().enabled());
  // A few more frames let the entry actions of stage 2 create the floating copy and register the
  // arrow target.
  RunSeconds(3 * Frame);
  EXPECT_EQ(FloatingTexts(), 1);
  EXPECT_FALSE(Message().enabled());
  EXPECT_EQ(arrows_->targetCount(), 1);
}

TEST_F(TutorialTest, CentralMessagePulsesThenSettles) {
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  // ShowMessage only describes the sequence; StartSequence hands it to the manager, and the frames
  // that follow advance it.
  manager.StartSequence(manager.ShowMessage("hello", 1, false, 0));
  RunSeconds(2 * Frame);
  const float early = Message().transform().localScale().x;
  EXPECT_LT(early, 0.5f);
  RunSeconds(0.5);
  // The message was asked to stay for 1 s, so after about half a second it is still on screen and
  // its scale has settled at exactly 1.
  EXPECT_FLOAT_EQ(Message().transform().localScale().x, 1);
}

// A time of zero does not skip the message: the first frame shows it, the second hides it, and
// showMessage changes along with it.
TEST_F(TutorialTest, MessageOfTimeZeroShowsForOneFrame) {
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  manager.StartSequence(manager.ShowMessage("now", 0, false, 0));
  world_.RunFrame(Frame);
  EXPECT_TRUE(Message().enabled());
  EXPECT_TRUE(manager.showMessage);
  world_.RunFrame(Frame);
  EXPECT_FALSE(Message().enabled());
  EXPECT_FALSE(manager.showMessage);
}

// Two conditions are kept apart here. The spawner stops after two seconds, but the stage stays at
// 4 for as long as zombies are counted alive.
TEST_F(TutorialTest, TutorialWaveRunsTwoSecondsAndEndsWhenItsZombiesAreDead) {
  GameplayManager& manager = AtStage(4);
  EXPECT_TRUE(spawner_->onActive);
  EXPECT_EQ(spawner_->maxObject, 1);
  EXPECT_GT(manager.currentZombiesCount, 0);
  RunSeconds(2.1);
  EXPECT_FALSE(spawner_->onActive);
  EXPECT_EQ(manager.tutorialStage, 4);
  // Zeroing the counts stands in for killing the zombies, and the next frame moves on to stage 5.
  manager.zombiesCount.assign(3, 0);
  manager.needPause = true;
  world_.RunFrame(Frame);
  EXPECT_EQ(manager.tutorialStage, 5);
  EXPECT_TRUE(manager.needPause);  // not cleared during the tutorial
}

// With nobody to kill, the stage does not wait out its two seconds: one frame performs the entry
// and the next moves on to stage 5.
TEST_F(TutorialTest, TutorialWaveWithoutZombiesGoesOnToStageFive) {
  Prefs::SetInt(Keys::NeedTutorial, 1);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  manager.zombiesCount.assign(3, 0);
  manager.tutorialStage = 4;
  manager.tutorialStageSwitch = true;
  world_.RunFrame(Frame);
  world_.RunFrame(Frame);
  EXPECT_EQ(manager.tutorialStage, 5);
  EXPECT_FALSE(manager.tutorialStageSwitch);
}

// Entering the hall at stage 5 advances the tutorial by one step without ending it, and further
// switches at stage 6 are ignored.
TEST_F(TutorialTest, LevelSwitchAtStageFiveOnlyMovesToSix) {
  GameplayManager& manager = AtStage(5);
  manager.SwitchLevel(0);
  EXPECT_EQ(manager.tutorialStage, 6);
  EXPECT_TRUE(manager.isTutorial);
  // The shop arrow appears with the entry actions of stage 6, which need a frame after the switch.
  world_.RunFrame(Frame);
  EXPECT_EQ(world_.Find("Canvas/ArrowShop")->GetComponent<platform::CanvasGroup>()->alpha(), 1);
  // A switch at stage 6 changes nothing in the tutorial.
  manager.SwitchLevel(1);
  EXPECT_EQ(manager.tutorialStage, 6);
  EXPECT_TRUE(manager.isTutorial);
  // The stored flag is still 1, so the tutorial does not yet count as finished.
  EXPECT_EQ(Prefs::GetInt(Keys::NeedTutorial), 1);
}

TEST_F(TutorialTest, SwitchAtStageSevenEndsTheTutorialIntoWaveOne) {
  GameplayManager& manager = AtStage(6);
  // Puts the player in the hall first; at stage 6 this switch leaves the tutorial as it is.
  manager.SwitchLevel(0);
  // The weapon purchase at stage 6.
  manager.tutorialStage = 7;
  manager.tutorialStageSwitch = true;
  // The test clears the flag itself, as part of the purchase it imitates. The later check
  // therefore shows only that the level switch leaves it at 0.
  Prefs::SetInt(Keys::NeedTutorial, 0);
  world_.RunFrame(Frame);
  EXPECT_EQ(arrows_->targetCount(), 1);
  // Going from the hall into a fighting level at stage 7 ends the tutorial, starts normal play and
  // stores wave 1, all within this call.
  manager.SwitchLevel(1);
  EXPECT_FALSE(manager.isTutorial);
  EXPECT_TRUE(manager.isGame);
  EXPECT_EQ(manager.currentWave, 1);
  EXPECT_EQ(Prefs::GetInt(Keys::CurrentWave), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::NeedTutorial), 0);
  EXPECT_EQ(arrows_->targetCount(), 0);
  // After 1.5 s the countdown must lie strictly between 0 and its starting value, which proves it
  // is running and has not yet finished.
  RunSeconds(1.5);
  EXPECT_GT(manager.currCountdownValue, 0);
  EXPECT_LT(manager.currCountdownValue, manager.openDoorAfterShopTime);
}

TEST_F(TutorialTest, UpgradeTutorialStartsInTheHallAndEndsInAFightingLevel) {
  Prefs::SetInt(Keys::NeedTutorial, 0);
  // Wave 1 makes the game start in the hall. Switching to level 0 from there still starts the
  // upgrade tutorial.
  Prefs::SetInt(Keys::CurrentWave, 1);
  GameplayManager& manager = Build();
  world_.RunFrame(Frame);
  manager.isSkinTutorial = true;
  manager.SwitchLevel(0);
  EXPECT_TRUE(manager.startSkinTutorial);
  EXPECT_EQ(manager.skinTutorialStage, 1);
  // Gives the first stage time to show its floating message and its arrow.
  RunSeconds(2.2);
  EXPECT_EQ(arrows_->targetCount(), 1);
  EXPECT_EQ(FloatingTexts(), 1);
  // A fighting level during stage 1 ends it at once, for good.
  manager.SwitchLevel(1);
  EXPECT_FALSE(manager.startSkinTutorial);
  EXPECT_EQ(Prefs::GetInt(Keys::NeedSkinTutorial), 0);
  EXPECT_EQ(arrows_->targetCount(), 0);
  // Raising the field again does not bring the tutorial back once it has ended, even on entering
  // the hall.
  manager.isSkinTutorial = true;
  manager.SwitchLevel(0);
  EXPECT_FALSE(manager.startSkinTutorial);
}

}  // namespace
