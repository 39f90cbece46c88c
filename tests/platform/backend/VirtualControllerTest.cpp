// A game controller as SDL's virtual joystick, from its SDL events to the
// player's move, look and shot in the game scene and to the menus.

#include <gtest/gtest.h>

#include "enemies/DamageManager.h"
#include "gameplay/GUIManager.h"
#include "gameplay/PrefKeys.h"
#include "menu/MenuWorld.h"
#include "platform/backend/SdlQueue.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/PlayerOptions.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

using namespace platform;

namespace {

// A pad that exists only inside SDL, so that what a test sets on it reaches the engine by the same
// road as a real device's input. If attaching or opening fails, joystick_ stays null; tests check
// ok() before they use the pad.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The full set of controller axes and buttons, numbered as in SDL's own enums, lets Axis and
    // Button pass their enum values on as plain joystick indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  bool ok() const { return joystick_ != nullptr; }
  // SDL applies a value set here at the next SDL_JoystickUpdate, which the fixture's Frames calls.
  void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

struct VirtualControllerTest : ::testing::Test {
  // Declared before the world, so SDL is started before it and shut down after it.
  testing_support::SdlQueue sdl{SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER};
  testing_support::MenuWorld menu;

  void SetUp() override {
    Input::Reset();
    // These come on top of the systems MenuWorld adds itself.
    menu.world().AddSystem(std::make_unique<InputSystem>());
    menu.world().AddSystem(std::make_unique<KitSystem>());
    ASSERT_TRUE(StartControllers());
  }
  // Input state and time scale are shared by the process. A failed resume in the pause test would
  // otherwise leave the next test with game time at 0.
  void TearDown() override {
    Input::Reset();
    Time::SetTimeScale(1);
  }
  // The window loop's order: SDL's events, then a frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Applies what the test set on the pad, so that Pump finds the resulting events before this
      // frame runs.
      SDL_JoystickUpdate();
      sdl.Pump();
      menu.Frames(1);
    }
  }
  // Closed screens are inactive objects, so the search has to include those. The result is used
  // unchecked: the name must exist in the loaded scene.
  GameObject& Named(const std::string& name) { return *menu.world().FindIncludingInactive(name); }
};

TEST_F(VirtualControllerTest, APadPluggedInMovesLooksFiresAndPauses) {
  // Stored before the load, so the scene already finds the value when it is built.
  Prefs::SetInt(game::PrefKeys::NeedTutorial, 0);
  menu.Load("GameScene");
  Frames(30);
  EXPECT_FALSE(Input::controllerConnected());
  // Attached only now, with the scene already running, so the engine has to learn of it from SDL's
  // events and not from StartControllers in SetUp.
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  Frames(2);
  ASSERT_TRUE(Input::controllerConnected()) << "the hot-plugged pad was opened";

  GameObject& player = *menu.world().FindWithTag("Player");
  const FirstPersonCameraLook& look = *player.GetComponentInChildren<FirstPersonCameraLook>();
  const Vector3 start = player.transform().position();
  const Vector3 forward = player.transform().forward();
  const float yaw = look.yaw();
  // SDL's vertical stick axis is negative towards the top.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // the stick pushed forward
  Frames(30);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  // Projecting the movement on the starting direction leaves out sideways drift. Thirty frames are
  // 0.5 s, so 0.8 units means at least 1.6 units a second on average.
  EXPECT_GT(Vector3::Dot(player.transform().position() - start, forward), 0.8f) << "walked forward";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  Frames(30);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  EXPECT_GT(look.yaw() - yaw, 20) << "turned right";

  game::FP_SwitchWeapon& switcher = *player.GetComponent<game::FP_SwitchWeapon>();
  ASSERT_TRUE(switcher.controllerScript);
  const int magazine = switcher.controllerScript->currentAmmoInMag;
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frames(20);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  Frames(2);
  // Less-than instead of an exact count, since a weapon may fire more than once in the 20 frames
  // the trigger is held.
  EXPECT_LT(switcher.controllerScript->currentAmmoInMag, magazine) << "the right trigger fired";
  const int gun = switcher.currentGun;
  pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Frames(1);
  pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  Frames(2);
  EXPECT_NE(switcher.currentGun, gun) << "the right shoulder took the next weapon";

  // Start pauses; in the pause menu the d-pad walks and B resumes.
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  Frames(2);
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  Frames(40);
  EXPECT_TRUE(Named("GameMenu").activeSelf());
  // Game time stands still from here on, so the menu steps below must work on frames alone.
  EXPECT_EQ(Time::timeScale(), 0);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Frames(1);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Frames(1);
  EXPECT_EQ(UiSystem::Current()->focused(), &Named("ResumeButton"));
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  Frames(1);
  pad.Button(SDL_CONTROLLER_BUTTON_B, false);
  Frames(60);
  EXPECT_FALSE(Named("GameMenu").activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(VirtualControllerTest, ThePlayersHurtRumblesUnlessThePlayerTurnedItOff) {
  Prefs::SetInt(game::PrefKeys::NeedTutorial, 0);
  menu.Load("GameScene");
  Frames(5);
  std::vector<float> strengths;
  // Takes the place of a motor and keeps the low strength of each rumble. The list is filled
  // during ApplyDamage itself, with no frame run in between.
  Input::SetRumbleHandler([&](float low, float, int ms) {
    EXPECT_GT(ms, 0);
    strengths.push_back(low);
  });
  game::DamageManager& health = *menu.world().FindWithTag("Player")->GetComponent<game::DamageManager>();
  health.ApplyDamage(10);
  health.ApplyDamage(80);
  // Stops the test here if a rumble is missing, because the next line indexes both entries.
  ASSERT_EQ(strengths.size(), 2u);
  EXPECT_LT(strengths[0], strengths[1]) << "a harder blow shakes harder";
  PlayerOptions::Current().rumble = false;
  health.ApplyDamage(5);
  // The blow of 5 must add no third entry.
  EXPECT_EQ(strengths.size(), 2u);
}

TEST_F(VirtualControllerTest, APadPresentAtStartNavigatesTheMenuToTheSettings) {
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  // SetUp started the controllers before this pad existed. Closing and starting them again gives
  // the situation of a launch with the pad already plugged in.
  CloseControllers();
  ASSERT_TRUE(StartControllers());  // opens what is present
  menu.Load("MenuScene");
  Frames(2);
  EXPECT_TRUE(Input::controllerConnected());
  Frames(120);
  // Press and release each need a frame of their own; with both set before one frame, the pad
  // would end up as it began and no press would be seen.
  auto tap = [&](SDL_GameControllerButton b) {
    pad.Button(b, true);
    Frames(1);
    pad.Button(b, false);
    Frames(1);
  };
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus on the start button
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(UiSystem::Current()->focused(), &Named("ButtonSettings"));
  tap(SDL_CONTROLLER_BUTTON_A);
  Frames(10);
  EXPECT_TRUE(Named("SettingsScreen").activeSelf());
  tap(SDL_CONTROLLER_BUTTON_B);
  Frames(10);
  EXPECT_FALSE(Named("SettingsScreen").activeSelf());
}

}  // namespace
