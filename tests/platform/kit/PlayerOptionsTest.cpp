// The player's look and aim options as the kit applies them to real mouse
// motion (through SDL's event queue), and their storage.

#include "platform/kit/PlayerOptions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/PlayerRig.h"
#include "platform/TestSupport.h"
#include "platform/backend/SdlQueue.h"
#include "platform/core/GameObject.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

// Drives a player rig with mouse events queued through SDL, so a test covers the whole path from
// event to view. Frames pumps the queue and runs the world, and the result is read from the
// camera's FirstPersonCameraLook or from the rig's input.
struct LookOptionsTest : ::testing::Test {
  testing_support::SdlQueue sdl;
  World world;
  content::PlayerRig rig;
  // Bound before SetUp calls ResetForTest, so the reset has to change this same object for the
  // tests' writes to reach the kit.
  PlayerOptions& options = PlayerOptions::Current();

  void SetUp() override {
    Input::Reset();
    PlayerOptions::ResetForTest();
    world.AddSystem(std::make_unique<InputSystem>());
    world.AddSystem(std::make_unique<UiSystem>());
    world.AddSystem(std::make_unique<KitSystem>());
    PhysicsSystem::Of(world);
    GameObject& floor = world.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    // One unit high around y = -0.5, so its top lies at y = 0, where the player is built.
    floor.AddComponent<BoxCollider>().size = {40, 1, 40};
    rig = content::BuildPlayer(world, {0, 0, 0});
    Frames(6);
    // Without the lock the kit ignores mouse motion and buttons.
    Input::SetPointerLocked(true);
  }
  void TearDown() override {
    Input::Reset();
    PlayerOptions::ResetForTest();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Pumped before the world runs, so that an event queued by a test is seen in this same
      // frame.
      sdl.Pump();
      world.RunFrame(1.0 / 60);
    }
  }
  FirstPersonCameraLook& Look() { return *rig.camera->GetComponent<FirstPersonCameraLook>(); }
  // One mouse motion of (dx, dy) window pixels (y down, as SDL counts).
  void Move(int dx, int dy) {
    // The position is counted from (960, 540) at every call and does not add up over calls; the
    // look follows the relative counts dx and dy.
    sdl.MouseMove(960 + dx, 540 + dy, dx, dy);
    Frames(1);
  }
};

TEST_F(LookOptionsTest, MouseLookFollowsTheCountAtOnceScaledPerAxisAndInverted) {
  const float degreesPerCount = rig.input->mouseLookSensitivity;
  Move(100, 0);
  EXPECT_NEAR(Look().yaw(), 100 * degreesPerCount, 1e-3f) << "no smoothing: the view is there in the same frame";
  Move(0, -50);  // the mouse forward looks up
  EXPECT_NEAR(Look().pitch(), -50 * degreesPerCount, 1e-3f);

  options.lookSensitivityX = 2;
  options.lookSensitivityY = 0.5f;
  options.invertY = true;
  const float yaw = Look().yaw(), pitch = Look().pitch();
  Move(10, -40);
  EXPECT_NEAR(Look().yaw() - yaw, 10 * degreesPerCount * 2, 1e-3f);
  // 40 counts forward would give a pitch change of -40 counts; inverted and halved they give +20.
  EXPECT_NEAR(Look().pitch() - pitch, 40 * degreesPerCount * 0.5f, 1e-3f) << "inverted: forward looks down";

  // With smoothing the view eases after the count.
  options.mouseSmoothing = true;
  const float before = Look().yaw();
  Move(100, 0);
  // The full turn is 100 counts times 2. One frame must cover less than nine tenths of it, and the
  // 60 frames that follow the rest, so smoothing delays motion but loses none.
  EXPECT_LT(Look().yaw() - before, 100 * degreesPerCount * 2 * 0.9f);
  Frames(60);
  EXPECT_NEAR(Look().yaw() - before, 100 * degreesPerCount * 2, 0.01f);
}

TEST_F(LookOptionsTest, AimIsHeldOrToggledAsChosenAndSlowsTheLookWhileOn) {
  // Each call runs a frame, so a press and its release fall into different frames.
  auto rightButton = [&](bool down) {
    sdl.MouseButton(960, 540, down, SDL_BUTTON_RIGHT);
    Frames(1);
  };
  rightButton(true);
  rightButton(false);
  EXPECT_TRUE(rig.input->aim()) << "toggle: a click turns aim on";
  const float yaw = Look().yaw();
  Move(100, 0);
  EXPECT_NEAR(Look().yaw() - yaw, 100 * rig.input->mouseLookSensitivity * options.aimSensitivity, 1e-3f);
  rightButton(true);
  rightButton(false);
  EXPECT_FALSE(rig.input->aim());

  options.holdToAim = true;
  rightButton(true);
  Frames(5);
  EXPECT_TRUE(rig.input->aim()) << "hold: on while held";
  // Aim ends in the frame of the release, with no second click.
  rightButton(false);
  EXPECT_FALSE(rig.input->aim());
}

TEST_F(LookOptionsTest, TheWorldCameraTakesTheFieldOfView) {
  options.fieldOfView = 90;
  Frames(1);
  EXPECT_FLOAT_EQ(rig.camera->GetComponent<Camera>()->fieldOfView, 90);
}

TEST(PlayerOptionsStore, EveryOptionAndTheKeyTableComeBackAndBadValuesAreClamped) {
  testing_support::TempDir dir;
  PrefStore store;
  store.Open(dir / "prefs.sqlite");
  PlayerOptions::ResetForTest();
  PlayerOptions written;
  written.lookSensitivityX = 2.35f;
  written.invertY = true;
  written.holdToAim = true;
  written.fieldOfView = 85;
  written.musicVolume = 0.25f;
  written.mute = true;
  written.fullscreen = true;
  written.windowWidth = 1600;
  written.frameRateCap = 120;
  written.showFps = true;
  KeyMap::Set(InputAction::Jump, InputBinding::OfKey(Key::F));
  KeyMap::Set(InputAction::Fire, InputBinding::Wheel(true));
  written.Save(store);
  store.Close();
  // Back to the defaults, so the bindings checked below can only have come from the store.
  KeyMap::ResetToDefaults();

  store.Open(dir / "prefs.sqlite");
  PlayerOptions read;
  read.Load(store);
  EXPECT_FLOAT_EQ(read.lookSensitivityX, 2.35f);
  EXPECT_TRUE(read.invertY);
  EXPECT_TRUE(read.holdToAim);
  EXPECT_FLOAT_EQ(read.fieldOfView, 85);
  EXPECT_FLOAT_EQ(read.musicVolume, 0.25f);
  EXPECT_TRUE(read.mute && read.fullscreen && read.showFps);
  EXPECT_EQ(read.windowWidth, 1600);
  EXPECT_EQ(read.frameRateCap, 120);
  EXPECT_FALSE(read.mouseSmoothing);
  EXPECT_EQ(KeyMap::Get(InputAction::Jump), InputBinding::OfKey(Key::F));
  EXPECT_EQ(KeyMap::Get(InputAction::Fire), InputBinding::Wheel(true));
  EXPECT_EQ(store.GetString("engine.key.jump"), "key:F");

  // A hand-edited store: out of range, unknown texts, a cap not offered.
  store.SetInt("engine.field_of_view", 300);
  store.SetInt("engine.look_sensitivity_y", 0);
  store.SetInt("engine.master_volume", -40);
  store.SetInt("engine.frame_rate_cap", 45);
  store.SetString("engine.key.reload", "key:NoSuchKey");
  // The object still holds 85 degrees and a cap of 120 from the first load, so the checks show bad
  // values being replaced, not skipped: 300 becomes the maximum, and 45 becomes 0 rather than the
  // nearest cap.
  read.Load(store);
  EXPECT_FLOAT_EQ(read.fieldOfView, PlayerOptions::MaxFieldOfView);
  EXPECT_FLOAT_EQ(read.lookSensitivityY, PlayerOptions::MinSensitivity);
  EXPECT_FLOAT_EQ(read.masterVolume, 0);
  EXPECT_EQ(read.frameRateCap, 0);
  EXPECT_EQ(KeyMap::Get(InputAction::Reload), KeyMap::Default(InputAction::Reload));
  EXPECT_FALSE(store.Exists("QualityLevel")) << "the game's own keys are not touched";
  // No fixture cleans up after this test, so it resets the shared options itself.
  PlayerOptions::ResetForTest();
}

TEST(PlayerOptionsStore, LoudnessFollowsTheVolumesMuteAndQuiet) {
  PlayerOptions o;
  o.masterVolume = 0.5f;
  o.musicVolume = 0.4f;
  o.effectsVolume = 1;
  Loudness l = LoudnessFor(o, false);
  // The master volume scales the others: 0.5 * 0.4 = 0.2 for music and 0.5 * 1 = 0.5 for effects.
  EXPECT_FLOAT_EQ(l.music, 0.2f);
  EXPECT_FLOAT_EQ(l.effects, 0.5f);
  // The second argument silences effects even with mute off and their own volume at 1.
  EXPECT_FLOAT_EQ(LoudnessFor(o, true).effects, 0);
  o.mute = true;
  EXPECT_FLOAT_EQ(LoudnessFor(o, false).music, 0);
}

}  // namespace
