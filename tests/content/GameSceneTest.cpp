/*
 * Builds the real game scene on an empty preference store and plays it in simulated frames. Some
 * tests only read the built scene: named objects, layers, tags and the manager's references.
 * Others set a tutorial stage, a level or the player's health directly, run some seconds and look
 * at the outcome. Preferences, balance settings and the start-up state are shared by the process,
 * so the fixture resets them around each test. Each test begins one frame into a first run, and
 * those that need another start load the scene again.
 */
#include "content/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "balance/BalanceSettings.h"
#include "enemies/DamageManager.h"
#include "enemies/SmartZombieAI.h"
#include "gameplay/GameplayManager.h"
#include "items/PlayerInventory.h"
#include "localization/MultiLanguages.h"
#include "gameplay/PrefKeys.h"
#include "gameplay/StartUp.h"
#include "platform/TestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/Indicators.h"
#include "platform/kit/KeyMap.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "weapons/FlyText.h"

namespace {

using platform::GameObject;
namespace Prefs = platform::Prefs;

class GameSceneTest : public ::testing::Test {
 protected:
  // The order matters: the store is opened before the start-up, which grants the first money, and
  // the scene is loaded after it so that the manager reads that money.
  void SetUp() override {
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    // Lets the once-per-run start-up run again for this test, although an earlier test in the same
    // process has already used it.
    game::ResetStartUpForTest();
    ASSERT_TRUE(game::RunOncePerRunStartUp());
    content::RegisterGameScene(world_);
    ASSERT_TRUE(world_.LoadScene("GameScene"));
    // LoadScene only asks for the scene; the load takes effect here. The frame that follows gives
    // the new objects their first update.
    world_.ApplyPendingLoad();
    world_.RunFrame(1.0 / 60);
  }
  // The world is emptied while the store is still open, so anything its objects read or write on
  // the way out still finds it.
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
  }
  GameObject* Named(const std::string& name) const { return world_.FindIncludingInactive(name); }
  // Looks the manager up at each call, so the result stays right after a test has loaded the scene
  // again. It needs a loaded scene that holds a manager.
  game::GameplayManager& Manager() const { return *game::GameplayManager::instantiate.Get(); }
  void Run(double seconds, double frame = 1.0 / 60) {
    // Adding 0.5 rounds to the nearest whole frame, so a quotient that falls just short is not cut
    // down: 0.2 seconds at 1/60 gives 12 frames even if the division yields 11.999.
    for (int i = 0; i < static_cast<int>(seconds / frame + 0.5); ++i) world_.RunFrame(frame);
  }
  // The first-run tutorial entering `stage`, its earlier stages skipped over.
  void EnterTutorialStage(int stage) {
    // Holds only for a first run; a scene loaded with NeedTutorial at 0 cannot be used here.
    ASSERT_TRUE(Manager().isTutorial);
    Run(3.5);  // the first message and the start's switching off of the spawners
    Manager().tutorialStage = stage;
    // The number alone does not start a stage. The flag tells the manager that the stage is new,
    // and the next frame acts on it.
    Manager().tutorialStageSwitch = true;
    world_.RunFrame(1.0 / 60);
  }

  // Members are destroyed in reverse order, so the world is gone before the directory that holds
  // the store's file.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  platform::World world_;
};

TEST_F(GameSceneTest, HoldsTheNamedObjectsTheManagerAndTheTutorialUse) {
  // Any asks only that the object exists. The other values name the component that must be on it,
  // and Trigger also fixes the collider's isTrigger flag and the layer.
  enum Need { Any, Renderer, Trigger, TextWidget };
  struct Case {
    const char* name;
    Need need;
  };
  const Case cases[] = {
      {"Level_0", Any}, {"Level_1", Any}, {"Player_Spawn_Level_0", Any}, {"Player_Spawn_Level_1", Any},
      {"Door_Level_1", Any}, {"Door_Level_Block_1", Renderer}, {"Door_GunShop_1", Any},
      {"Door_GunShop_Block_1", Renderer}, {"Passage_0_1", Trigger}, {"Passage_1_0", Trigger},
      {"LevelShop_1", Trigger}, {"PlankPlace_1_1", Trigger}, {"PlankPlace_1_2", Trigger},
      {"PlankZombie_1_1", Trigger}, {"PlankZombie_1_2", Trigger}, {"WeaponShop_0", Trigger},
      {"WeaponShop_1", Trigger}, {"PlankShop_1", Trigger}, {"SkinsShop", Trigger}, {"Secret_1", Trigger},
      {"LootZone_1", Any}, {"Spawner_1_1", Trigger}, {"Spawner_1_2", Trigger}, {"Barrel_1_1", Any},
      {"GasTank_1_1", Any}, {"Door_Block_Tutorial", Any}, {"Door_GunShop_Tutorial", Any},
      {"Door_Level_Tutorial", Any}, {"Skin_Shop_Tutorial", Any}, {"PlayerCamera", Any}, {"ItemsCamera", Any},
      {"Canvas", Any}, {"TutorialMessage", TextWidget}, {"MessageText", TextWidget}, {"TimerText", TextWidget},
      {"ScoreText", TextWidget}, {"MoneyText", TextWidget}, {"AddPosition", Any}, {"AddLootPosition", Any},
      {"MessagePosition", Any}, {"ArrowShop", Any}, {"GameplayManager", Any},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Named finds inactive objects too, so parts of levels that are switched off at the start are
    // covered.
    GameObject* o = Named(c.name);
    ASSERT_NE(o, nullptr);
    if (c.need == Renderer) {
      EXPECT_NE(o->GetComponent<platform::Renderer>(), nullptr);
    }
    if (c.need == TextWidget) {
      EXPECT_NE(o->GetComponent<platform::Text>(), nullptr);
    }
    if (c.need == Trigger) {
      auto* collider = o->GetComponent<platform::Collider>();
      ASSERT_NE(collider, nullptr);
      EXPECT_TRUE(collider->isTrigger);
      EXPECT_EQ(o->layer(), 2);
    }
  }
  EXPECT_EQ(Named("Spawner_1_1")->tag(), "EnemySpawner");
  EXPECT_EQ(Named("Barricade_1_1")->tag(), "Door");
  EXPECT_EQ(Named("Barricade_1_1")->layer(), 16);
  EXPECT_EQ(Named("PlayerCamera")->tag(), "MainCamera");
  auto* items = Named("ItemsCamera")->GetComponent<platform::Camera>();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->depth, 1);
  // Clearing only the depth keeps the picture already drawn and lets this camera's objects appear
  // over it.
  EXPECT_EQ(items->clearFlags, platform::CameraClear::DepthOnly);
  EXPECT_NE(Named("MessageText")->GetComponent<platform::CanvasGroup>(), nullptr);
}

TEST_F(GameSceneTest, TheManagerIsWiredAndReadsTheFirstRunMoney) {
  auto* manager = game::GameplayManager::instantiate.Get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(&manager->gameObject(), Named("GameplayManager"));
  EXPECT_NE(manager->audioSource.Get(), nullptr);
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(manager->levels.size(), 5u);
  EXPECT_EQ(manager->levels[0].level.Get(), Named("Level_0"));
  EXPECT_EQ(manager->levels[1].level.Get(), Named("Level_1"));
  EXPECT_EQ(manager->player.Get(), Named("Player"));
  // Every level's spawners, the inactive levels' too.
  EXPECT_GE(manager->spawners.size(), 10u);
  // Level doors beyond the kitchen are bought; their prices come from the house.
  EXPECT_TRUE(manager->levels[1].isOpen);
  EXPECT_FALSE(manager->levels[2].isOpen);
  EXPECT_GT(manager->levels[2].levelCost, 0);
  // These compare pointers with the scene's own objects, so a reference to a wrong object fails
  // just as a missing one does.
  EXPECT_EQ(manager->tutorialMessage.Get(), Named("TutorialMessage")->GetComponent<platform::Text>());
  EXPECT_EQ(manager->tutorialDoor.Get(), Named("Door_Block_Tutorial"));
  EXPECT_EQ(manager->tutorialArrowShop.Get(), Named("ArrowShop")->GetComponent<platform::CanvasGroup>());
  ASSERT_NE(manager->flyText.Get(), nullptr);
  auto* fly = manager->flyText->GetComponent<game::FlyText>();
  ASSERT_NE(fly, nullptr);
  // The name has to match an object of the scene; the table in the test above holds it as a text
  // widget.
  EXPECT_EQ(fly->objectName, "TutorialMessage");
  // The grant ran before the manager's creation read the money.
  EXPECT_EQ(manager->playerMoney, 500);
  // The manager's copy and the stored value are checked separately, so a grant that reached only
  // one of them fails.
  EXPECT_EQ(Prefs::GetInt(game::PrefKeys::PlayerMoney), 500);
}

TEST_F(GameSceneTest, TutorialZombiesReachTheWindowUnderEverySeed) {
  // The two tutorial spawners flank the tutorial window; their zombies come to it from both sides
  // and must reach its volume (or the player inside) whatever the draws of spawn place and pace.
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Seed 1 uses the scene from SetUp. Each later seed loads a new one, so no zombies or tutorial
    // progress carry over.
    if (seed > 1) {
      ASSERT_TRUE(world_.LoadScene("GameScene"));
      world_.ApplyPendingLoad();
      world_.RunFrame(1.0 / 60);
    }
    // Seeded after the load and its first frame, so the seed governs the draws from the tutorial's
    // opening seconds onward.
    platform::Random::Seed(seed);
    EnterTutorialStage(4);
    GameObject* player = Named("Player");
    player->transform().SetPosition({-56.5f, 0, 0.6f});
    auto* health = player->GetComponent<game::DamageManager>();
    // Each zombie seen so far, with whether it has reached the window or the player at some
    // moment.
    std::vector<std::pair<game::SmartZombieAI*, bool>> zombies;
    bool all = false;
    // At most 1800 frames of 1/30 second, which is one simulated minute; the loop ends sooner once
    // the zombies have arrived.
    for (int frame = 0; frame < 60 * 30 && !all; ++frame) {
      health->currentHP = health->maxHP;  // the player outlasts the test
      world_.RunFrame(1.0 / 30);
      for (game::SmartZombieAI* z : world_.FindObjectsOfType<game::SmartZombieAI>()) {
        auto known = std::find_if(zombies.begin(), zombies.end(), [&](const auto& e) { return e.first == z; });
        // Zombies appear over time, so a new one is added when first seen and starts as not having
        // arrived.
        if (known == zombies.end()) known = zombies.insert(zombies.end(), {z, false});
        // The mark stays once set. A zombie that touches the window's volume or comes within 3
        // units of the player and then moves off still counts.
        known->second = known->second || z->needCheckPlank ||
                        platform::Vector3::Distance(z->transform().position(), player->transform().position()) < 3;
      }
      // The size test is needed because all_of is true for an empty list, and because one early
      // zombie would otherwise end the run before the second has spawned.
      all = zombies.size() >= 2 && std::all_of(zombies.begin(), zombies.end(), [](const auto& e) { return e.second; });
    }
    // The stage must not have moved on during the run, so the zombies were judged under stage 4
    // throughout.
    EXPECT_EQ(Manager().tutorialStage, 4);
    ASSERT_GE(zombies.size(), 2u);
    for (const auto& [zombie, reached] : zombies)
      EXPECT_TRUE(reached) << zombie->gameObject().name() << " stands at " << zombie->transform().position();
  }
}

TEST_F(GameSceneTest, TheStageTwoTextSaysWhatTheArrowShows) {
  // The words searched for below are English, so the language is fixed rather than left to the
  // stored setting.
  game::MultiLanguages::SetLanguage(0);
  EnterTutorialStage(2);
  // The arrow points at the window the player nails planks over, and the text sends the player there.
  platform::OffScreenIndicator* arrows = Manager().offScreenArrow.Get();
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(arrows->targetCount(), 1);
  const GameObject* target = Manager().tutorialDoor.Get();
  ASSERT_NE(target, nullptr);
  // Less than one unit apart means that the tutorial's marker and the barricade stand at the same
  // window.
  EXPECT_LT(platform::Vector3::Distance(target->transform().position(), Named("Barricade_1_1")->transform().position()),
            1.0f);
  const std::string text = game::MultiLanguages::GAME_TUTORIAL_2();
  EXPECT_NE(text.find("window"), std::string::npos) << text;
  // find minds case and also matches inside longer words, so "doors" would fail here too.
  EXPECT_EQ(text.find("door"), std::string::npos) << text;
}

TEST_F(GameSceneTest, AFightingLevelGetsNoZombieBeforeItsCountdownEnds) {
  // SetUp has already loaded a first-run scene. These values take effect through the second load
  // below, which starts at wave 1 without the tutorial.
  Prefs::SetInt(game::PrefKeys::NeedTutorial, 0);
  Prefs::SetInt(game::PrefKeys::CurrentWave, 1);
  ASSERT_TRUE(world_.LoadScene("GameScene"));
  world_.ApplyPendingLoad();
  world_.RunFrame(1.0 / 60);
  ASSERT_EQ(Manager().currentLevel, 0);
  // Zombies wait inactive in their spawners' pools until spawned.
  auto living = [&] { return world_.FindObjectsOfType<game::SmartZombieAI>().size(); };
  Run(5);  // long enough in the hall for every spawner to be due
  // Into the kitchen as its passage brings the player.
  Manager().SwitchLevel(1);
  Named("Player")->transform().SetPosition(Named("Player_Spawn_Level_1")->transform().position());
  Run(8);
  EXPECT_FALSE(Manager().isWave);
  EXPECT_EQ(living(), 0u) << "zombies before the wave";
  // Together with the 8 seconds above this makes 14 since the switch, so the countdown has to end
  // between 8 and 14 seconds after entering.
  Run(6);
  EXPECT_TRUE(Manager().isWave);
  // The moment of the first spawn may vary, so up to 20 more seconds are allowed, one at a time,
  // stopping at the first zombie.
  for (int second = 0; second < 20 && living() == 0; ++second) Run(1);
  EXPECT_GT(living(), 0u) << "the wave brings them";
}

TEST_F(GameSceneTest, TheFirstFallBelowSixtyPercentNamesTheKitKeyOnce) {
  game::MultiLanguages::SetLanguage(0);
  platform::Input::Reset();
  // The key map is shared by the process, and the expected line names the key by its default
  // binding.
  platform::KeyMap::ResetToDefaults();
  ASSERT_NE(Named("TutorialHint"), nullptr);
  platform::Text* hint = Named("TutorialHint")->GetComponent<platform::Text>();
  auto* health = Named("Player")->GetComponent<game::DamageManager>();
  auto* inventory = world_.FindObjectOfType<game::PlayerInventory>();
  ASSERT_TRUE(hint && health && inventory);
  ASSERT_NE(inventory->GetItemByShortCutIndex(5), nullptr);
  // Sets a known stock in slot 5, so that there are kits for the hint to offer.
  inventory->GetItemByShortCutIndex(5)->count = 2;
  EnterTutorialStage(7);  // no key hint of its own
  // A disabled widget reads as empty even if it still holds an old line, so only what the player
  // can see is compared.
  auto shown = [&] { return hint->enabled() ? hint->text : std::string(); };
  EXPECT_EQ(shown(), "");
  // Just above the threshold of 60 percent, while 0.5 below lies under it. The two values together
  // place the change between them.
  health->currentHP = 0.65f * health->maxHP;
  Run(0.2);
  EXPECT_EQ(shown(), "") << "above 60 %";
  health->currentHP = 0.5f * health->maxHP;
  Run(0.2);
  EXPECT_EQ(shown(), "5: use a first-aid kit");
  // A wave banner in the same place: the line gives way while it shows.
  Named("CompletePanel")->SetActive(true);
  world_.RunFrame(1.0 / 60);
  EXPECT_EQ(shown(), "");
  Named("CompletePanel")->SetActive(false);
  world_.RunFrame(1.0 / 60);
  EXPECT_EQ(shown(), "5: use a first-aid kit");
  health->currentHP = 0.8f * health->maxHP;  // healed
  Run(0.2);
  EXPECT_EQ(shown(), "");
  // Lower than the first fall, so the missing hint can only come from its having been shown before
  // and not from the amount of health.
  health->currentHP = 0.3f * health->maxHP;
  Run(0.2);
  EXPECT_EQ(shown(), "") << "only the first time";
}

}  // namespace

namespace {

// The player's death in the built scene: the view sinks 1.5 and tips sideways
// toward 30 degrees of roll, keeping its heading.
TEST_F(GameSceneTest, TheDeathViewTipsSidewaysWhileItSinks) {
  GameObject* player = Named("Player");
  ASSERT_NE(player, nullptr);
  platform::Transform& body = player->transform();
  // Height and heading are read before the blow, so the expected values are relative to where the
  // scene places the player.
  const float height = body.localPosition().y;
  const float heading = body.localEulerAngles().y;
  player->GetComponent<game::DamageManager>()->ApplyDamage(10000);
  // Three simulated seconds, time for the fall to run to its end before the final pose is read.
  for (int i = 0; i < 180; ++i) world_.RunFrame(1.0 / 60);
  EXPECT_NEAR(body.localEulerAngles().z, 30, 0.5);
  EXPECT_NEAR(body.localEulerAngles().y, heading, 0.01);
  // With a starting height of 0, the result has to lie between -1.55 and -1.45.
  EXPECT_NEAR(body.localPosition().y, height - 1.5f, 0.05);
}

}  // namespace
