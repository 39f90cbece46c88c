/*
 * Plays the barricade and level rules in the real game scene without a window or real input. The
 * fixture starts a resumed game, and the tests call the trigger handlers by hand with the player's
 * collider, press interface buttons, run a number of fixed frames and then read the public fields
 * of the scene's objects. Frame counts stand for seconds, so what a test sees depends on how many
 * frames it has run. Preferences, balance tables and start-up state are shared by the whole
 * process and are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "balance/BalanceSettings.h"
#include "barricades/GUIPlanksShop.h"
#include "barricades/PlankManager.h"
#include "barricades/PlankPlace.h"
#include "barricades/PlayerPlanks.h"
#include "content/GameScene.h"
#include "enemies/DamageManager.h"
#include "gameplay/DeathCollider.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/GameplaySettings.h"
#include "gameplay/LevelShop.h"
#include "gameplay/LoadLevel.h"
#include "gameplay/StartUp.h"
#include "platform/TestSupport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace platform;
using game::GameplayManager;
using game::PlankManager;
using game::PlankPlace;

// Fixed steps make time repeatable: 60 frames are one second of game time, however long they take
// to run.
constexpr double Frame = 1.0 / 60.0;

// The real game scene of a resumed game (the hall, wave 2) with the interface
// system; trigger calls are made by hand with the player's collider.
class GameSceneFixture : public ::testing::Test {
 protected:
  // The order matters: the store is opened and given its values before start-up and scene loading,
  // so the scene comes up as a resumed game. ResetStartUpForTest lets the once-per-run step run
  // again in the same process.
  void SetUp() override {
    Input::Reset();
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    PrefStore::Current().SetInt("NeedTutorial", 0);
    PrefStore::Current().SetInt("CurrentWave", 2);
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    ASSERT_TRUE(game::RunOncePerRunStartUp());
    world_.AddSystem(std::make_unique<InputSystem>());
    world_.AddSystem(std::make_unique<UiSystem>());
    content::RegisterGameScene(world_);
    ASSERT_TRUE(world_.LoadScene("GameScene"));
    // The load is applied here and followed by one frame, so the manager and the player are looked
    // up in a running scene.
    world_.ApplyPendingLoad();
    Frames(1);
    manager_ = GameplayManager::instantiate.Get();
    ASSERT_NE(manager_, nullptr);
    player_ = world_.FindWithTag("Player");
    ASSERT_NE(player_, nullptr);
  }
  // The world is cleared while the store is still open, so objects being torn down can still reach
  // it. The time scale is process-wide and has to go back to 1 for the next test.
  void TearDown() override {
    world_.Clear();
    Time::SetTimeScale(1);
    PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    Input::Reset();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_.RunFrame(Frame);
  }
  // Inactive objects are searched as well, because windows and panels start hidden. The name must
  // exist, since the result is dereferenced.
  GameObject& Named(const std::string& name) {
    GameObject* o = world_.FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  Collider& PlayerCollider() { return *player_->GetComponent<Collider>(); }
  template <class T> T& On(const std::string& name) { return *Named(name).GetComponent<T>(); }

  // Members are destroyed in reverse order, so the directory with the preferences file outlasts
  // the world.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  World world_;
  GameplayManager* manager_ = nullptr;
  GameObject* player_ = nullptr;
};

// --- level entry -------------------------------------------------------------------

using LevelEntryTest = GameSceneFixture;

// Walks from the kitchen back to the hall during a countdown and in again, to show that a
// countdown does not carry over between levels.
TEST_F(LevelEntryTest, PassageDuringCountdownCancelsItAndTheTargetStartsItsOwn) {
  manager_->SwitchLevel(1);
  Frames(2 * 60);  // two seconds of the kitchen's countdown
  ASSERT_TRUE(manager_->isGame);
  // The value runs down from openDoorAfterShopTime, so being below it proves that the countdown
  // has really begun.
  ASSERT_LT(manager_->currCountdownValue, manager_->openDoorAfterShopTime);
  auto& back = On<game::LoadLevel>("Passage_1_0");
  back.OnTriggerEnter(PlayerCollider());
  // Three frames are far too few for the fade to finish, so isGame must drop as it begins and not
  // at the level switch.
  Frames(3);
  EXPECT_FALSE(manager_->isGame) << "the fade stops the running countdown";
  Frames(2 * 60);
  EXPECT_EQ(manager_->currentLevel, 0);
  auto& in = On<game::LoadLevel>("Passage_0_1");
  in.OnTriggerEnter(PlayerCollider());
  // The fade takes two seconds, 120 frames; the two extra frames keep rounding at the edge from
  // deciding the result.
  Frames(2 * 60 + 2);
  EXPECT_EQ(manager_->currentLevel, 1);
  EXPECT_TRUE(manager_->isGame) << "the kitchen starts a new countdown";
  Frames(60);
  EXPECT_GT(manager_->currCountdownValue, 0);
  EXPECT_LE(manager_->currCountdownValue, manager_->openDoorAfterShopTime);
}

TEST_F(LevelEntryTest, PassageDuringAWaveIsIgnored) {
  manager_->SwitchLevel(1);
  manager_->isWave = true;
  auto& back = On<game::LoadLevel>("Passage_1_0");
  back.OnTriggerEnter(PlayerCollider());
  // needShowScreen is checked before any frame runs, so the passage must refuse inside the trigger
  // call. The three seconds after it are longer than a fade and would reveal a late switch.
  EXPECT_FALSE(back.needShowScreen);
  Frames(3 * 60);
  EXPECT_EQ(manager_->currentLevel, 1);
}

TEST_F(LevelEntryTest, PassageDuringTheTutorialKeepsItRunning) {
  // The scene was resumed at wave 2, so the tutorial state is put in place by hand before the
  // passage is used.
  manager_->currentWave = 0;
  manager_->isTutorial = true;
  manager_->tutorialStage = 2;
  manager_->isWave = false;
  auto& in = On<game::LoadLevel>("Passage_0_1");
  in.OnTriggerEnter(PlayerCollider());
  Frames(2 * 60 + 2);
  EXPECT_EQ(manager_->currentLevel, 1);
  EXPECT_TRUE(manager_->isTutorial);
}

TEST_F(LevelEntryTest, FadeTakesTwoSecondsAndGivesControlBackAtTheSwitch) {
  auto& in = On<game::LoadLevel>("Passage_0_1");
  in.OnTriggerEnter(PlayerCollider());
  Frames(60);
  // After 60 of 120 frames the screen should be half black. One frame changes alpha by 1/120,
  // about 0.008, so the tolerance of 0.02 allows roughly two frames.
  EXPECT_NEAR(On<CanvasGroup>("BlackScreen").alpha(), 0.5f, 0.02f);
  EXPECT_EQ(manager_->currentLevel, 0);
  // 60 + 62 frames make 122, just past the switch. The screen then needs another two seconds to
  // clear, during which needHideScreen stays set.
  Frames(62);
  EXPECT_EQ(manager_->currentLevel, 1);
  EXPECT_TRUE(in.needHideScreen);
  Frames(2 * 60 + 2);
  EXPECT_FALSE(in.needHideScreen);
  EXPECT_EQ(On<CanvasGroup>("BlackScreen").alpha(), 0);
  EXPECT_EQ(player_->transform().position(), Named("Player_Spawn_Level_1").transform().position());
}

TEST_F(LevelEntryTest, LevelDoorOffersOnlyAClosedDoorOutsideTheTutorial) {
  auto windowOpen = [&] { return Named("LevelShopWindow").activeSelf(); };
  On<game::LevelShop>("LevelShop_1").OnTriggerEnter(PlayerCollider());
  EXPECT_FALSE(windowOpen()) << "level 1 is open";
  // The same closed door is tried twice with nothing but the tutorial flag changed, so the flag
  // alone explains the different outcome.
  manager_->isTutorial = true;
  On<game::LevelShop>("LevelShop_2").OnTriggerEnter(PlayerCollider());
  EXPECT_FALSE(windowOpen()) << "during the tutorial";
  manager_->isTutorial = false;
  On<game::LevelShop>("LevelShop_2").OnTriggerEnter(PlayerCollider());
  EXPECT_TRUE(windowOpen());
  const std::string text = On<Text>("LevelShopWindowText").text;
  // Just the end of the text is compared, which fixes the price of level 2 at 900 but leaves the
  // wording free.
  EXPECT_TRUE(text.ends_with(" $900?")) << text;
}

TEST_F(LevelEntryTest, DeathVolumeKillsAtFullHealth) {
  auto* health = player_->GetComponent<game::DamageManager>();
  ASSERT_NE(health, nullptr);
  // Starting from full health rules out that earlier damage had a part in the death.
  ASSERT_EQ(health->currentHP, health->maxHP);
  On<game::DeathCollider>("DeathVolume_2").OnStart();
  On<game::DeathCollider>("DeathVolume_2").OnTriggerEnter(PlayerCollider());
  Frames(1);
  EXPECT_TRUE(health->isDead);
}

// Needs no scene, so it sets up its own store and world. The second copy must leave SessionNumber
// at 1 and be gone after a frame.
TEST(GameplaySettingsTest, SecondCopyDoesNotRunTheFirstRunStepAgain) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  PrefStore::Current().Open(dir / "prefs.sqlite");
  game::BalanceSettings::ResetForTest();
  game::ResetStartUpForTest();
  game::GameplaySettings::ResetForTest();
  {
    // The inner block destroys the world before the store is closed.
    World world;
    world.CreateObject("Settings").AddComponent<game::GameplaySettings>();
    EXPECT_EQ(PrefStore::Current().GetInt("SessionNumber", 0), 1);
    GameObject& second = world.CreateObject("Settings");
    second.AddComponent<game::GameplaySettings>();
    EXPECT_EQ(PrefStore::Current().GetInt("SessionNumber", 0), 1);
    // The duplicate goes away during this frame, so the reference to it must not be used
    // afterwards.
    world.RunFrame(Frame);
    EXPECT_EQ(world.FindObjectsOfType<game::GameplaySettings>().size(), 1u);
    world.Clear();
  }
  PrefStore::Current().Close();
  game::BalanceSettings::ResetForTest();
  game::ResetStartUpForTest();
  game::GameplaySettings::ResetForTest();
}

// --- plank places ----------------------------------------------------------------------

class PlankPlaceTest : public GameSceneFixture {
 protected:
  // The base set-up has to come first because it provides the scene. The player is then moved onto
  // the place and the trigger is called, which offers the nail button that the tests press.
  void SetUp() override {
    GameSceneFixture::SetUp();
    manager_->SwitchLevel(1);
    Frames(1);
    place_ = &On<PlankPlace>("PlankPlace_1_1");
    player_->transform().SetPosition(place_->transform().position());
    place_->OnTriggerStay(PlayerCollider());
  }
  // Holds the nail button until one plank has landed, then lets go.
  void NailOne() {
    GameObject& button = Named("NailButton");
    // Press gives an empty text on success, otherwise something to print with the failure.
    ASSERT_EQ(UiSystem::Current()->Press(button), "");
    // Waits up to 2 seconds for a plank to start flying, then up to 3 for it to land. The limits
    // keep a broken place from hanging the test, and letting go right after the landing keeps a
    // second plank from following.
    for (int i = 0; i < 120 && !place_->placing; ++i) Frames(1);
    for (int i = 0; i < 180 && place_->placing; ++i) Frames(1);
    UiSystem::Current()->Release(button);
    Frames(1);
  }
  // Finds the landed plank of this place in the given slot. A plank in flight does not count, and
  // an empty slot gives nullptr.
  PlankManager* PlankIn(int slot) {
    for (PlankManager* plank : world_.FindObjectsOfType<PlankManager>())
      if (plank->indexPlace == place_->placeIndex && plank->indexPlank == slot && plank->onPlace) return plank;
    return nullptr;
  }
  PlankPlace* place_ = nullptr;
};

TEST_F(PlankPlaceTest, TwoPlanksFillSlotsZeroAndOneAndABrokenSlotZeroIsRefilledFirst) {
  NailOne();
  NailOne();
  EXPECT_TRUE(place_->plankPlaces[0].onPlace);
  EXPECT_TRUE(place_->plankPlaces[1].onPlace);
  EXPECT_FALSE(place_->plankPlaces[2].onPlace);
  ASSERT_NE(PlankIn(0), nullptr);
  // A single blow far above a plank's strength breaks it; the two frames after it give the game
  // time to remove the object and free the slot.
  PlankIn(0)->ApplyDamage(1000);
  Frames(2);
  EXPECT_FALSE(place_->plankPlaces[0].onPlace);
  EXPECT_EQ(PlankIn(0), nullptr);
  NailOne();
  EXPECT_TRUE(place_->plankPlaces[0].onPlace);
  // Slot 2 staying empty shows that the new plank took the lowest free slot and not the next one
  // in line.
  EXPECT_FALSE(place_->plankPlaces[2].onPlace);
}

TEST_F(PlankPlaceTest, FourHitsOfFiveBreakAPlankOfTwenty) {
  NailOne();
  PlankManager* plank = PlankIn(0);
  ASSERT_NE(plank, nullptr);
  // Setting the hit points by hand keeps the test independent of the balance file: 20 goes to 15,
  // 10, 5 and then 0.
  plank->currentHP = 20;
  plank->ApplyDamage(5);
  EXPECT_FLOAT_EQ(plank->currentHP, 15);
  plank->ApplyDamage(5);
  plank->ApplyDamage(5);
  Frames(1);
  EXPECT_NE(PlankIn(0), nullptr);
  plank->ApplyDamage(5);
  // The pointer is still usable here because no frame has run since the plank reached zero; after
  // the next frames it must not be touched.
  plank->ApplyDamage(5);  // ignored at zero
  EXPECT_FLOAT_EQ(plank->currentHP, 0);
  Frames(2);
  EXPECT_EQ(PlankIn(0), nullptr);
  EXPECT_FALSE(place_->plankPlaces[0].onPlace);
}

// The button stays pressed throughout, so it is leaving the place, and not letting go, that ends
// the flight.
TEST_F(PlankPlaceTest, LeavingWhileAPlankFliesDestroysIt) {
  GameObject& button = Named("NailButton");
  ASSERT_EQ(UiSystem::Current()->Press(button), "");
  Frames(5);
  ASSERT_TRUE(place_->placing);
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  Ref<GameObject> flying = place_->plank;
  player_->transform().SetPosition(Named("Player_Spawn_Level_1").transform().position());
  place_->OnTriggerExit(PlayerCollider());
  EXPECT_EQ(On<CanvasGroup>("NailButton").alpha(), 0);
  Frames(2);
  EXPECT_FALSE(place_->placing);
  EXPECT_FALSE(flying);
  EXPECT_FALSE(place_->plankPlaces[0].onPlace);
  UiSystem::Current()->Release(button);
}

// Three planks fill the place. A further press must then hide the button, and standing in the
// trigger must not bring it back until a slot is free.
TEST_F(PlankPlaceTest, FullPlaceHidesTheButtonUntilAPlankBreaks) {
  NailOne();
  NailOne();
  NailOne();
  ASSERT_TRUE(place_->plankPlaces[2].onPlace);
  GameObject& button = Named("NailButton");
  UiSystem::Current()->Press(button);
  Frames(2);
  UiSystem::Current()->Release(button);
  EXPECT_FALSE(place_->needShow);
  place_->OnTriggerStay(PlayerCollider());
  EXPECT_EQ(On<CanvasGroup>("NailButton").alpha(), 0);
  PlankIn(1)->ApplyDamage(1000);
  Frames(2);
  place_->OnTriggerStay(PlayerCollider());
  EXPECT_EQ(On<CanvasGroup>("NailButton").alpha(), 1);
}

// --- plank kinds ----------------------------------------------------------------------

using PlankKindsTest = GameSceneFixture;

TEST_F(PlankKindsTest, FirstStartOwnsAndSelectsKindZero) {
  auto& kinds = On<game::PlayerPlanks>("PlayerPlanks");
  EXPECT_EQ(PrefStore::Current().GetInt("plankIsBuying_0", 0), 1);
  EXPECT_EQ(kinds.currentPlankID, 0);
  EXPECT_TRUE(kinds.planks[0].isBuying);
  EXPECT_FALSE(kinds.planks[1].isBuying);
  EXPECT_EQ(kinds.GetCurrentPlank(), kinds.planks[0].plankTemplate.Get());
  // Kind 40 is outside the list, so a stale or damaged preference must still lead to a usable
  // plank, kind 0.
  PrefStore::Current().SetInt("currentPlankID", 40);
  EXPECT_EQ(kinds.GetCurrentPlank(), kinds.planks[0].plankTemplate.Get()) << "a stored kind outside the list";
}

// Follows one shop row through its states: too dear, affordable, bought and selected, then bought
// but not selected.
TEST_F(PlankKindsTest, BuyingAtExactlyThePriceAndTheRowButtons) {
  auto& kinds = On<game::PlayerPlanks>("PlayerPlanks");
  // The price is read from the scene, so a change in the balance file does not break the test.
  const int price = kinds.planks[1].price;
  ASSERT_GT(price, 0);
  auto& list = On<game::GUIPlanksShop>("PlankShopPanel/Window/List");
  Named("PlankShopPanel").SetActive(true);
  Frames(2);
  ASSERT_EQ(list.numItem, static_cast<int>(kinds.planks.size()));
  game::GUIPlanksCollector* row1 = nullptr;
  for (auto* row : world_.FindObjectsOfType<game::GUIPlanksCollector>())
    if (row->plankID == 1) row1 = row;
  ASSERT_NE(row1, nullptr);
  EXPECT_EQ(row1->priceText->text, std::to_string(price) + "$");

  // One below the price and then exactly the price pin the boundary: equal money is enough and
  // leaves 0. The row updates its buttons as frames run, hence the frame after each change.
  manager_->playerMoney = price - 1;
  Frames(1);
  EXPECT_FALSE(row1->upgradeButton->interactable);
  manager_->playerMoney = price;
  Frames(1);
  EXPECT_TRUE(row1->upgradeButton->interactable);
  row1->upgradeButton->Click();
  Frames(1);
  EXPECT_EQ(manager_->playerMoney, 0);
  EXPECT_EQ(PrefStore::Current().GetInt("plankIsBuying_1", 0), 1);
  EXPECT_EQ(kinds.currentPlankID, 1);
  // Buying also selects the kind, so the buy button gives way to a use button that stays disabled
  // until another kind is chosen.
  EXPECT_FALSE(row1->upgradeButton->gameObject().activeSelf());
  EXPECT_TRUE(row1->useButton->gameObject().activeSelf());
  EXPECT_FALSE(row1->useButton->interactable) << "the selected kind";
  kinds.SetCurrentPlank(0);
  Frames(1);
  EXPECT_TRUE(row1->useButton->interactable);
}

// The panel's rows are copies placed through their transforms: each shows
// below the one before, and all five inside the list's visible area.
TEST_F(PlankKindsTest, ShopRowsStackInsideTheList) {
  auto& list = On<game::GUIPlanksShop>("PlankShopPanel/Window/List");
  Named("PlankShopPanel").SetActive(true);
  Frames(2);
  ASSERT_EQ(list.numItem, 5);
  // Layout is run explicitly so that the areas read below match the rows' present transforms.
  UiSystem::Current()->Layout();
  const UiRectArea view = On<UiRect>("PlankShopPanel/Window/List").area();
  const Transform& content = Named("PlankShopPanel/Window/List/Content").transform();
  ASSERT_EQ(content.childCount(), 5);
  // The y axis points up, so yMax is an upper edge. The first row is held against the top of the
  // list, each later one against the lower edge of the row before; touching edges pass within
  // 0.001.
  float above = view.yMax;
  for (int i = 0; i < 5; ++i) {
    const UiRectArea& row = content.GetChild(i)->gameObject().GetComponent<UiRect>()->area();
    EXPECT_LE(row.yMax, above + 1e-3) << i;
    EXPECT_GE(row.yMin, view.yMin - 1e-3) << i;
    EXPECT_NEAR(row.center().x, view.center().x, 1) << i;
    above = row.yMin;
  }
}

}  // namespace
