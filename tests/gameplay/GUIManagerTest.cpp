/*
 * Drives the game's interface the way a player does, by clicking named widgets and feeding keys,
 * then reads back widget state, time scale, stored preferences and calls recorded by the host
 * bridge. A fixture builds the player, canvas, interface and manager in one world and runs a frame
 * before each test body. Opening and closing panels take many frames, so the tests step the world
 * between an action and its check. Time scale, input, language, options and the advertising
 * singleton outlive a world, which is why setup and teardown put them back.
 */
#include "gameplay/GUIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "balance/BalanceSettings.h"
#include "content/GameInterface.h"
#include "content/PanelAnimation.h"
#include "content/PlayerRig.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "localization/MultiLanguages.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/kit/KeyMap.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "services/OpenAD.h"

namespace {

using game::GameplayManager;
using game::GUIManager;
using namespace platform;

constexpr double Frame = 1.0 / 60.0;

// The game scene's real interface over a player and a manager with three
// levels (the third's door costs 200), with the advertising requests going to
// a bridge of the test's own.
class GUIManagerTest : public ::testing::Test {
 protected:
  // The order matters: the preference store is reopened on the test's own directory before the
  // balance is reset and loaded, and the bridge is in place before any panel can send a request.
  void SetUp() override {
    Input::Reset();
    PrefStore::Current().Close();
    PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    ASSERT_TRUE(game::BalanceSettings::GetSettings());
    game::MultiLanguages::SetLanguage(0);
    game::OpenAD::Instance().SetBridge(&bridge_);
    world_.AddSystem(std::make_unique<InputSystem>());
    world_.AddSystem(std::make_unique<UiSystem>());
    world_.AddSystem(std::make_unique<KitSystem>());
    world_.AddSystem(std::make_unique<AnimationSystem>(world_));
    PhysicsSystem::Of(world_);

    world_.BeginBuild();
    for (int i = 0; i < 3; ++i) world_.CreateObject("Level_" + std::to_string(i));
    content::PlayerRig rig = content::BuildPlayer(world_, {0, 0, 0});
    player_ = rig.player;
    GameObject& canvas = content::BuildCanvas(world_);
    // The shortcut bar as the player's items build it: a canvas group of buttons.
    GameObject& bar = world_.CreateObject("ItemsShortcuts", &canvas);
    bar.AddComponent<UiRect>();
    bar.AddComponent<CanvasGroup>();
    hud_ = content::BuildGameInterface(world_, canvas, *rig.input);
    // The manager comes after the Level_ objects because each entry looks its object up by name.
    // The levels are filled in before the interface is connected to the manager. Levels 0 and 1
    // start open at no cost; level 2 starts closed at 200.
    GameplayManager& manager = world_.CreateObject("GameplayManager").AddComponent<GameplayManager>();
    for (int i = 0; i < 3; ++i) {
      game::Levels level;
      level.level = Ref<GameObject>(world_.Find("Level_" + std::to_string(i)));
      level.isOpen = i < 2;
      level.levelCost = i == 2 ? 200 : 0;
      manager.levels.push_back(level);
    }
    content::ConnectGameInterface(hud_, manager);
    world_.EndBuild();
    manager_ = &manager;
    gui_ = hud_.gui;
    Frames(1);
  }
  // The world is cleared while the store and the bridge still exist. The time scale is static, so
  // a test that ends paused would otherwise hand a stopped clock to the next one.
  void TearDown() override {
    world_.Clear();
    PlayerOptions::ResetForTest();
    game::MultiLanguages::SetLanguage(0);
    Time::SetTimeScale(1);
    game::OpenAD::Instance().SetBridge(nullptr);
    PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    Input::Reset();
  }

  // Each frame is 1/60 s, so Frames(30) stands for half a second and Frames(60) for one second.
  // Frames go on running while the time scale is 0.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_.RunFrame(Frame);
  }
  // Inactive objects are searched too, since many checks concern panels that are closed. A path
  // such as GameMenu/Window/PauseText works as well as a bare name.
  GameObject& Named(const std::string& name) {
    GameObject* found = world_.FindIncludingInactive(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // Reads the object's own flag, not its parents'. Where a parent may be the one switched off, the
  // tests ask activeInHierarchy instead.
  bool Active(const std::string& name) { return Named(name).activeSelf(); }
  Animator& Menu() { return *Named("GameMenu").GetComponent<Animator>(); }
  bool CanControl() { return player_->GetComponent<FirstPersonController>()->canControl(); }
  // An empty answer means the click went through; a button that cannot be pressed gives a
  // non-empty one.
  std::string Click(const std::string& name) { return UiSystem::Current()->Click(Named(name)); }

  // Members are destroyed in reverse order, so the world goes before the bridge, and the directory
  // holding the preference file goes last.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  HostBridge bridge_;
  World world_;
  GameObject* player_ = nullptr;
  content::GameInterface hud_;
  GameplayManager* manager_ = nullptr;
  GUIManager* gui_ = nullptr;
};

TEST_F(GUIManagerTest, GameMenuPausesOneStepAfterOpeningAndClosingResumes) {
  ASSERT_EQ(Click("PauseButton"), "");
  EXPECT_EQ(bridge_.CallCount("OpenPaus"), 1);
  EXPECT_TRUE(Active("GameMenu"));
  EXPECT_FALSE(Active("PauseButton"));
  EXPECT_FALSE(CanControl());
  EXPECT_EQ(Named("GameMenu/Window/PauseText").GetComponent<Text>()->text, "Pause");

  // Steps one frame at a time because the time scale must stay 1 throughout the opening. The limit
  // of 120 frames, two seconds, keeps a menu stuck in its first state from hanging the test.
  int frames = 0;
  while (Menu().IsName(0, "Opening") && frames < 120) {
    EXPECT_EQ(Time::timeScale(), 1) << "paused while opening, frame " << frames;
    Frames(1);
    ++frames;
  }
  ASSERT_LT(frames, 120) << "the menu never left its opening";
  EXPECT_GT(frames, 5) << "the opening plays over several frames";
  // The frame that left "Opening" only notes it; the next step pauses.
  EXPECT_EQ(Time::timeScale(), 1);
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 0);

  // Resuming gives back time and control at the click itself, while the panel stays active until
  // its closing animation ends, within the 30 frames that follow.
  ASSERT_EQ(Click("ResumeButton"), "");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(CanControl());
  EXPECT_TRUE(Active("GameMenu")) << "closes with its animation";
  Frames(30);
  EXPECT_FALSE(Active("GameMenu"));
  EXPECT_TRUE(Active("PauseButton"));
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(GUIManagerTest, DesktopKeysPressTheButtonsShown) {
  // Press and release each get a frame of their own, so the interface sees the key go down and
  // come up as two separate changes.
  auto tap = [&](Key key) {
    Input::FeedKey(key, true);
    Frames(1);
    Input::FeedKey(key, false);
    Frames(1);
  };
  // E presses the context button that shows: the shop button at a shop, and
  // nothing while the nail button is hidden by its canvas group.
  int shops = 0;
  // The counter is added as one more listener on the real button, so it rises only when the key
  // really presses that button.
  Named("ShopButton").GetComponent<Button>()->onClick.AddListener([&] { ++shops; });
  tap(Key::E);
  EXPECT_EQ(shops, 0);
  // Setting the flag alone changes nothing on screen; ShowGUI applies it, and only then does E
  // have a shop button to press.
  gui_->showShopButton = true;
  gui_->ShowGUI();
  tap(Key::E);
  EXPECT_EQ(shops, 1);

  // Esc pauses, and once the menu is open resumes.
  tap(Key::Escape);
  EXPECT_TRUE(Active("GameMenu"));
  // The menu pauses only after its opening has finished, so the second Esc waits for that and is
  // tested against a stopped clock.
  Frames(30);
  EXPECT_EQ(Time::timeScale(), 0);
  tap(Key::Escape);
  EXPECT_EQ(Time::timeScale(), 1);
  Frames(30);
  EXPECT_FALSE(Active("GameMenu"));
}

TEST_F(GUIManagerTest, ClosingAPausingPanelWhileItOpensLeavesTheGameRunning) {
  gui_->OpenMenu();
  // Three frames in, the opening is still playing and its pause is still to come. Closing now has
  // to cancel that pause, or the game would freeze later with no panel on screen to resume it.
  Frames(3);
  ASSERT_TRUE(Menu().IsName(0, "Opening"));
  gui_->CloseMenu();
  Frames(60);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Active("GameMenu"));
  EXPECT_FALSE(gui_->IsPanelOpened());
  EXPECT_TRUE(CanControl());
}

TEST_F(GUIManagerTest, ReopeningAClosingPanelKeepsItOpen) {
  gui_->OpenMessageWindow(false, "first");
  Frames(30);
  gui_->CloseMessageWindow();
  // Two frames into the closing, the window is due to be switched off once the animation ends.
  // Reopening must call that off; the 60 frames below leave ample time for a leftover switch-off
  // to show itself.
  Frames(2);
  gui_->OpenMessageWindow(false, "second");
  Frames(60);
  EXPECT_TRUE(Active("MessageWindow"));
  EXPECT_EQ(Named("MessageWindowText").GetComponent<Text>()->text, "second");
  EXPECT_FALSE(CanControl());
}

TEST_F(GUIManagerTest, APanelOpenedOverAPausedGameStillOpens) {
  // With the time scale at 0, an animation fed by scaled time would stay in Opening for good. The
  // window has to reach its fully shown value of 1 all the same.
  Time::SetTimeScale(0);
  gui_->OpenMessageWindow(false, "paused");
  Frames(30);
  Animator& window = *Named("MessageWindow").GetComponent<Animator>();
  EXPECT_FALSE(window.IsName(0, "Opening"));
  EXPECT_EQ(Named("MessageWindow").GetComponent<content::PanelMotion>()->shown, 1);
}

TEST_F(GUIManagerTest, AmmunitionTextsFollowTheFlagAndChangeOnlyWithTheirValue) {
  Text& reserve = *Named("TotalAmmoText").GetComponent<Text>();
  Text& magazine = *Named("AmmoLeftText").GetComponent<Text>();
  // With the flag off both texts are emptied and the remembered values go to -1, which no real
  // count equals, so the next call with the flag on writes both again.
  gui_->showAmmoText = false;
  gui_->ShowAmmo(30, 10);
  EXPECT_EQ(reserve.text, "");
  EXPECT_EQ(magazine.text, "");
  EXPECT_EQ(gui_->tempAmmoInPack, -1);
  EXPECT_EQ(gui_->tempAmmoInMag, -1);

  gui_->showAmmoText = true;
  gui_->ShowAmmo(30, 10);
  EXPECT_EQ(reserve.text, "30");
  EXPECT_EQ(magazine.text, "10");

  // A value that did not change is not written again.
  magazine.text = "untouched";
  // The reserve goes from 30 to 20 and is rewritten. The magazine is still 10, equal to the
  // remembered value, so the marker text survives.
  gui_->ShowAmmo(20, 10);
  EXPECT_EQ(reserve.text, "20");
  EXPECT_EQ(magazine.text, "untouched");
}

TEST_F(GUIManagerTest, ShowGUIHidesZoomReloadAndShopByTheirFlags) {
  // showButtons governs zoom and reload, showShopButton the shop button. Shooting, jumping, the
  // joystick and the pause button depend on neither flag.
  gui_->showButtons = true;
  gui_->showShopButton = true;
  gui_->ShowGUI();
  for (const char* name : {"ZoomButton", "ReloadButton", "ShopButton", "ShootButton", "PauseButton"})
    EXPECT_TRUE(Active(name)) << name;

  // A melee weapon clears the flag; the buttons go at the next ShowGUI.
  gui_->showButtons = false;
  gui_->showShopButton = false;
  EXPECT_TRUE(Active("ZoomButton"));
  gui_->ShowGUI();
  for (const char* name : {"ZoomButton", "ReloadButton", "ShopButton"}) EXPECT_FALSE(Active(name)) << name;
  for (const char* name : {"ShootButton", "JumpButton", "Joystick", "PauseButton"}) EXPECT_TRUE(Active(name)) << name;

  // No controls while a panel is open.
  gui_->OpenLevelShopWindow("door");
  gui_->ShowGUI();
  EXPECT_FALSE(Active("ShootButton"));
}

TEST_F(GUIManagerTest, AfterDeathTheControlsComeBackButNotTheHudShortcutsOrShops) {
  // Hiding with true outlasts the next ShowGUI for the HUD, the shortcuts and the shops; only the
  // controls return.
  gui_->HideGUI(true);
  for (const char* name : {"ShootButton", "PlayerHUD", "ItemsShortcuts", "ShopGroup"}) EXPECT_FALSE(Active(name)) << name;
  gui_->ShowGUI();
  EXPECT_TRUE(Active("ShootButton"));
  EXPECT_TRUE(Active("Joystick"));
  for (const char* name : {"PlayerHUD", "ItemsShortcuts", "ShopGroup"}) EXPECT_FALSE(Active(name)) << name;
}

TEST_F(GUIManagerTest, YesButtonBuysTheWindowsDoorAndStaysDisabledWhenMoneyArrivesLate) {
  // 100 is less than the door's 200, so yes is disabled when the window opens. The 500 added later
  // makes 600, but an open window does not look at the money again.
  manager_->playerMoney = 100;
  gui_->SetButtonListener(2);
  gui_->OpenLevelShopWindow("Open the door for $200?");
  Button& yes = *Named("YesButton").GetComponent<Button>();
  EXPECT_FALSE(yes.interactable);
  EXPECT_EQ(Named("LevelShopWindow/Window/YesButton/YesText").GetComponent<Text>()->text, "Yes");
  manager_->AddMoney(500);
  Frames(30);
  EXPECT_FALSE(yes.interactable);
  // The refused click must leave the door closed, even though the money would now cover it.
  EXPECT_NE(Click("YesButton"), "");
  EXPECT_FALSE(manager_->levels[2].isOpen);

  // The next opening sees the money; yes buys the door and closes the window.
  gui_->CloseLevelShopWindow();
  Frames(30);
  // The listener is set again before the window opens, as in the first round. This time 600 covers
  // the price, and buying leaves 600 - 200 = 400.
  gui_->SetButtonListener(2);
  gui_->OpenLevelShopWindow("Open the door for $200?");
  Frames(30);
  EXPECT_TRUE(yes.interactable);
  ASSERT_EQ(Click("YesButton"), "");
  EXPECT_TRUE(manager_->levels[2].isOpen);
  EXPECT_EQ(manager_->playerMoney, 400);
  Frames(30);
  EXPECT_FALSE(Active("LevelShopWindow"));
  EXPECT_TRUE(CanControl());
}

TEST_F(GUIManagerTest, ALevelIndexThatNamesNoLevelLeavesNoPurchase) {
  manager_->playerMoney = 1000;
  // Attaches a real door's handler first, so that the bad indexes have something to remove. With
  // three levels the valid indexes are 0 to 2; -1 lies just below them, 3 just above and 99 far
  // outside.
  gui_->SetButtonListener(2);
  for (int bad : {-1, 3, 99}) {
    SCOPED_TRACE(bad);
    gui_->SetButtonListener(bad);
    Button& yes = *Named("YesButton").GetComponent<Button>();
    EXPECT_FALSE(yes.interactable);
    EXPECT_EQ(yes.onClick.listenerCount(), 0u) << "an earlier door's handler must not stay";
  }
  EXPECT_FALSE(manager_->levels[2].isOpen);
}

TEST_F(GUIManagerTest, RatingStarsLightUpToTheRateWithinTheStarsThatExist) {
  struct Case {
    int rate;
    int lit;
    bool confirmable;
  };
  // The rate is held between 0 and 5: 9 lights five stars and -2 lights none. A rate that lights
  // no star also leaves the confirm button disabled.
  for (const Case c : {Case{3, 3, true}, Case{0, 0, false}, Case{5, 5, true}, Case{9, 5, true}, Case{-2, 0, false}}) {
    SCOPED_TRACE("rate " + std::to_string(c.rate));
    // Disabled before each case, so an enabled button can only come from this ClickStart and not
    // from the case before.
    Named("RateButton").GetComponent<Button>()->interactable = false;
    gui_->ClickStart(c.rate);
    for (int star = 1; star <= 5; ++star)
      EXPECT_EQ(Active("Star" + std::to_string(star) + "/Lit"), star <= c.lit) << "star " << star;
    EXPECT_EQ(Named("RateButton").GetComponent<Button>()->interactable, c.confirmable);
  }
}

TEST_F(GUIManagerTest, TheMenuAsksForARatingOnlyWhereThereIsAnAppStore) {
  platform::Device& device = platform::Device::Instance();
  ASSERT_FALSE(device.HasAppStore()) << "the desktop has none";
  ASSERT_EQ(Click("PauseButton"), "");
  EXPECT_TRUE(Active("GameMenu"));
  EXPECT_FALSE(Named("RateWindow").activeInHierarchy());
  ASSERT_EQ(Click("ResumeButton"), "");
  Frames(60);

  device.SetAppStorePage("https://store.example/skorrin");
  ASSERT_EQ(Click("PauseButton"), "");
  EXPECT_TRUE(Named("RateWindow").activeInHierarchy());
  EXPECT_TRUE(Named("RateYesText").activeInHierarchy());
  // The device is shared by the whole process and teardown does not touch it, so the test puts the
  // page back itself.
  device.SetAppStorePage("");
}

TEST_F(GUIManagerTest, LinksOtherThanWebAddressesOpenNothing) {
  // The last link holds a web address behind a leading character, so the test also requires the
  // scheme to stand at the very start.
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "", "-https://example.org"})
    EXPECT_FALSE(gui_->OpenLink(link)) << link;
}

TEST_F(GUIManagerTest, APanelWithoutStateMachineStillSwitchesControl) {
  // Without an animator there is no opening to finish, and time keeps running after several
  // frames; control is still taken and given back.
  gui_->EnablePanel(nullptr, true);
  EXPECT_FALSE(CanControl());
  Frames(5);
  EXPECT_EQ(Time::timeScale(), 1);
  gui_->DisablePanel(nullptr);
  EXPECT_TRUE(CanControl());
}

TEST_F(GUIManagerTest, RestartAsksForThePlayPlacementAndClearsTheStoredLevel) {
  // Restarting with false sends no placement request, which makes the single call counted below
  // belong to the second restart.
  gui_->RestartGame(false);
  EXPECT_EQ(bridge_.CallCount("OpenPlayScene"), 0);
  Prefs::SetInt("CurrentLevel", 2);
  Prefs::SetInt("PlayerDead", 1);
  gui_->OpenModalWindow(false, "over");
  Time::SetTimeScale(0);
  gui_->RestartGame(true);
  EXPECT_EQ(bridge_.CallCount("OpenPlayScene"), 1);
  EXPECT_EQ(Time::timeScale(), 1);
  // Reading with -1 as the default tells a stored 0 from a key that is missing.
  EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 0);
  EXPECT_EQ(Prefs::GetInt("PlayerDead", -1), 0);
}

TEST(OpenADTest, RequestsGoToTheHostAndARewardArrivesOnlyByTheHostsRoute) {
  HostBridge bridge;
  bridge.SetHost(HostBridge::Host::StandIn);
  game::OpenAD& ads = game::OpenAD::Instance();
  ads.SetBridge(&bridge);
  int received = 0, passedOn = 0;
  bridge.SetRewardReceiver("WatchVideoADDMoney", [&] { ++received; });

  ads.YSAD("OpenPaus", true);
  ads.YSAD("OpenGameUI", false);
  ads.ADVideo("WatchVideoADDMoney", [&] { ++passedOn; });
  EXPECT_EQ(bridge.CallCount("OpenPaus"), 1);
  EXPECT_EQ(bridge.CallCount("OpenGameUI"), 1);
  EXPECT_EQ(bridge.OutstandingRewards("WatchVideoADDMoney"), 1);

  // Ticks just past the video's length. The reward reaches the receiver registered under the
  // request's name, while the callback given to ADVideo is not called.
  bridge.Tick(HostBridge::RewardedVideoSeconds + 0.1);
  EXPECT_EQ(received, 1);
  EXPECT_FALSE(bridge.DeliverReward("WatchVideoADDMoney")) << "one reward per request";
  EXPECT_EQ(received, 1);
  EXPECT_EQ(passedOn, 0);
  // The bridge is local to this test, so the singleton must let go of it before it is destroyed.
  ads.SetBridge(nullptr);
}

// --- the settings screen over the pause menu ---

TEST_F(GUIManagerTest, EscClosesTheOpenListThenTheSettingsScreenThenThePauseMenu) {
  auto escape = [&] {
    Input::FeedKey(Key::Escape, true);
    Frames(1);
    Input::FeedKey(Key::Escape, false);
    Frames(1);
  };
  gui_->OpenMenu();
  Frames(30);
  ASSERT_EQ(Click("SettingsButton"), "");
  Frames(1);
  EXPECT_TRUE(Active("SettingsScreen"));
  ASSERT_EQ(Click("TabDisplay"), "");
  Frames(1);
  ASSERT_EQ(Click("FrameCapDropdown"), "");
  Dropdown& caps = *Named("FrameCapDropdown").GetComponent<Dropdown>();
  // The list must really be open here, or the first Esc would close the screen and the three steps
  // would be off by one.
  ASSERT_TRUE(caps.expanded);
  escape();
  EXPECT_FALSE(caps.expanded);
  EXPECT_TRUE(Active("SettingsScreen"));
  escape();
  EXPECT_FALSE(Active("SettingsScreen"));
  EXPECT_TRUE(Active("GameMenu")) << "the pause menu stays under the screen";
  // Closing the settings leaves time stopped, because the pause menu beneath still holds the
  // pause.
  EXPECT_EQ(Time::timeScale(), 0);
  escape();
  Frames(60);
  EXPECT_FALSE(Active("GameMenu"));
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(GUIManagerTest, ALanguageChangeRewritesTheOpenPanelTheHudAndTheTutorialLineAtOnce) {
  // The labels are filled by hand in language 0: a whole translated line, a translated word
  // followed by a number, and a bare number.
  Named("TutorialMessage").GetComponent<Text>()->text = game::MultiLanguages::Text(game::TextKey::GAME_TUTORIAL_2);
  Named("ScoreText").GetComponent<Text>()->text = game::MultiLanguages::Text(game::TextKey::CURRENT_WAVE) + ": 3";
  Named("MoneyText").GetComponent<Text>()->text = "500";
  gui_->OpenMenu();
  Frames(30);
  ASSERT_EQ(Click("SettingsButton"), "");
  Frames(1);
  ASSERT_EQ(Click("Language1"), "");
  Frames(1);
  using game::MultiLanguages;
  using game::TextKey;
  EXPECT_EQ(Prefs::GetInt(game::PrefKeys::Language), 1);
  // The literal words here and in the wave text show that the language really changed; comparing
  // only with the table would not reveal a translation equal to the original.
  EXPECT_EQ(Named("PauseText").GetComponent<Text>()->text, "Пауза");
  EXPECT_EQ(Named("ResumeText").GetComponent<Text>()->text, MultiLanguages::Text(TextKey::RESUME, 1));
  EXPECT_EQ(Named("TabLanguage/Text").GetComponent<Text>()->text, MultiLanguages::Text(TextKey::LANGUAGE, 1));
  EXPECT_EQ(Named("TutorialMessage").GetComponent<Text>()->text, MultiLanguages::Text(TextKey::GAME_TUTORIAL_2, 1));
  // Only the word in front of the colon is replaced; the wave number stays.
  EXPECT_EQ(Named("ScoreText").GetComponent<Text>()->text, "Волна: 3");
  EXPECT_EQ(Named("MoneyText").GetComponent<Text>()->text, "500");
}

TEST_F(GUIManagerTest, AKeyTakenByAnotherActionSwapsOverAndSaysSoAndResetRestoresTheTable) {
  gui_->OpenMenu();
  Frames(30);
  ASSERT_EQ(Click("SettingsButton"), "");
  Frames(1);
  ASSERT_EQ(Click("TabControls"), "");
  Frames(1);
  GameObject& jump = Named("Key_jump/Control/KeyField");
  ASSERT_EQ(Click("Key_jump/Control/KeyField"), "");
  EXPECT_TRUE(jump.GetComponent<KeyCapture>()->listening());
  // While the field listens, the next key is taken as the new binding. R belongs to reload, so the
  // two actions trade keys and neither is left without one.
  Input::FeedKey(Key::R, true);
  Frames(1);
  Input::FeedKey(Key::R, false);
  Frames(1);
  EXPECT_EQ(KeyMap::Get(InputAction::Jump), InputBinding::OfKey(Key::R));
  EXPECT_EQ(KeyMap::Get(InputAction::Reload), InputBinding::OfKey(Key::Space)) << "the freed key goes to the other";
  EXPECT_EQ(Named("Answer/Text").GetComponent<Text>()->text, "That key was taken. Swapped with: Reload (Space)");
  EXPECT_EQ(Named("Key_reload/Control/KeyField/Text").GetComponent<Text>()->text, "Space");
  EXPECT_EQ(Prefs::GetString("engine.key.jump"), "key:R");
  EXPECT_EQ(Prefs::GetString("engine.key.reload"), "key:Space");

  ASSERT_EQ(Click("ResetKeysButton"), "");
  EXPECT_EQ(KeyMap::Get(InputAction::Jump), InputBinding::OfKey(Key::Space));
  // The reset writes the default binding to the store, so the old choice does not return at the
  // next load.
  EXPECT_EQ(Prefs::GetString("engine.key.jump"), "key:Space");
  EXPECT_EQ(Named("Key_jump/Control/KeyField/Text").GetComponent<Text>()->text, "Space");
}

TEST_F(GUIManagerTest, EachSettingChangesItsOptionAndIsStoredAtOnce) {
  gui_->OpenMenu();
  Frames(30);
  ASSERT_EQ(Click("SettingsButton"), "");
  Frames(1);
  PlayerOptions& o = PlayerOptions::Current();
  struct SliderCase {
    const char* page;
    const char* row;
    float value;
    const char* key;
    int stored;
    float PlayerOptions::*field;
  };
  // Fractional settings are stored as whole hundredths, 2.5 as 250 and 0.3 as 30, while the field
  // of view is stored as it is, 95 as 95.
  for (const SliderCase& c : {SliderCase{"TabControls", "LookX", 2.5f, "engine.look_sensitivity_x", 250,
                                         &PlayerOptions::lookSensitivityX},
                              SliderCase{"TabControls", "FieldOfView", 95, "engine.field_of_view", 95,
                                         &PlayerOptions::fieldOfView},
                              SliderCase{"TabSound", "MusicVolume", 0.3f, "engine.music_volume", 30,
                                         &PlayerOptions::musicVolume}}) {
    SCOPED_TRACE(c.row);
    ASSERT_EQ(Click(c.page), "");
    Frames(1);
    Named(std::string(c.row) + "/Control/Slider").GetComponent<Slider>()->SetValue(c.value);
    EXPECT_FLOAT_EQ(o.*c.field, c.value);
    EXPECT_EQ(Prefs::GetInt(c.key), c.stored);
  }
  struct ToggleCase {
    const char* page;
    const char* row;
    const char* key;
    bool PlayerOptions::*field;
  };
  for (const ToggleCase& c : {ToggleCase{"TabControls", "InvertY", "engine.invert_y", &PlayerOptions::invertY},
                              ToggleCase{"TabSound", "Mute", "engine.mute", &PlayerOptions::mute},
                              ToggleCase{"TabDisplay", "ShowFps", "engine.show_fps", &PlayerOptions::showFps},
                              ToggleCase{"TabDisplay", "Vsync", "engine.vsync", &PlayerOptions::vsync}}) {
    SCOPED_TRACE(c.row);
    ASSERT_EQ(Click(c.page), "");
    Frames(1);
    // The expected value is the opposite of whatever the option held, so the check does not depend
    // on the defaults: a toggle that was on must end off and be stored as 0.
    const bool before = o.*c.field;
    ASSERT_EQ(Click(std::string(c.row) + "/Control/" + c.row + "Toggle"), "");
    EXPECT_EQ(o.*c.field, !before);
    EXPECT_EQ(Prefs::GetInt(c.key), before ? 0 : 1);
  }
  ASSERT_EQ(Click("TabDisplay"), "");
  Frames(1);
  // The dropdown works with entry numbers, while the option and the store hold the frame rate
  // itself: entry 0 becomes 30.
  Named("FrameCapDropdown").GetComponent<Dropdown>()->SetValue(0);
  EXPECT_EQ(o.frameRateCap, 30);
  EXPECT_EQ(Prefs::GetInt("engine.frame_rate_cap"), 30);
  ASSERT_EQ(Click("TabControls"), "");
  Frames(1);
  Named("AimModeDropdown").GetComponent<Dropdown>()->SetValue(1);
  EXPECT_TRUE(o.holdToAim);
  EXPECT_EQ(Named("AimModeDropdown/Caption").GetComponent<Text>()->text, "Hold");
}

}  // namespace

namespace {

// --- focus ---

TEST_F(GUIManagerTest, LosingTheFocusPausesInTheMenuOrStopsTimeUnderAnOpenPanel) {
  // With no panel open, losing the focus opens the pause menu, whose opening has to play out
  // before time stops.
  world_.SendApplicationFocus(false);
  Frames(30);
  EXPECT_TRUE(Active("GameMenu"));
  EXPECT_EQ(Time::timeScale(), 0);
  world_.SendApplicationFocus(true);
  Frames(5);
  EXPECT_EQ(Time::timeScale(), 0) << "the player resumes, not the focus";
  gui_->CloseMenu();
  Frames(60);

  // A panel that does not pause (the level door's window): time stops without a second panel.
  gui_->OpenLevelShopWindow("door");
  Frames(30);
  ASSERT_EQ(Time::timeScale(), 1);
  world_.SendApplicationFocus(false);
  Frames(5);
  // Here time stops directly, with no pause menu, and since no menu was opened the returning focus
  // starts it again by itself.
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(Active("GameMenu"));
  world_.SendApplicationFocus(true);
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(Active("LevelShopWindow"));
}

}  // namespace
