/*
 * Checks what FirstPersonInput reports for touches, keys, mouse and controller buttons. A test
 * feeds events to Input, calls Frame to run the world with its input, UI and kit systems, and then
 * reads the result from the player's FirstPersonInput. Touch controls are made by Control and have
 * to be assigned to its reference fields, while keys and mouse need no such wiring. Input is
 * shared between tests, so it is reset before and after each one.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

struct KitInputTest : ::testing::Test {
  World world;
  FirstPersonInput* input = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    Input::Reset();
    auto ui = std::make_unique<UiSystem>();
    // At relies on this size: the centre of the screen is (960, 540).
    ui->SetScreenSize(1920, 1080);
    world.AddSystem(std::make_unique<InputSystem>());
    world.AddSystem(std::move(ui));
    world.AddSystem(std::make_unique<KitSystem>());
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    input = &world.CreateObject("Player").AddComponent<FirstPersonInput>();
  }
  void TearDown() override { Input::Reset(); }

  // Makes a 200 by 200 control centred at position on the canvas, so a touch At the same offset
  // lands in its middle and one more than 100 units away on either axis misses it.
  template <class T>
  T& Control(const char* name, Vector2 position) {
    GameObject& o = world.CreateObject(name, canvas);
    UiRect& r = o.AddComponent<UiRect>();
    r.anchoredPosition = position;
    r.sizeDelta = {200, 200};
    o.AddComponent<Image>();
    return o.AddComponent<T>();
  }
  void Frame() { world.RunFrame(1.0 / 60); }
  static Vector2 At(Vector2 canvasOffset) { return Vector2{960, 540} + canvasOffset; }
};

TEST_F(KitInputTest, ReloadIsTrueInExactlyTheFrameOfTheRelease) {
  input->reloadButton = Ref<TouchHoldButton>(&Control<TouchHoldButton>("ReloadButton", {600, 0}));
  Input::FeedTouch(3, TouchPhase::Began, At({600, 0}));
  Frame();
  EXPECT_FALSE(input->reload());
  Frame();
  EXPECT_FALSE(input->reload());
  Input::FeedTouch(3, TouchPhase::Ended, At({600, 0}));
  Frame();
  EXPECT_TRUE(input->reload());
  Frame();
  EXPECT_FALSE(input->reload());

  // The key and the console's pulse behave the same way.
  Input::FeedKey(Key::R, true);
  Frame();
  EXPECT_FALSE(input->reload());
  Input::FeedKey(Key::R, false);
  Frame();
  EXPECT_TRUE(input->reload());
  // A pulse needs no press or release: reload reads true after the next frame and false after the
  // one following.
  input->PulseReload();
  Frame();
  EXPECT_TRUE(input->reload());
  Frame();
  EXPECT_FALSE(input->reload());
}

TEST_F(KitInputTest, AimToggleFollowsTapsAndCodeAndTheKitReportsIt) {
  TouchToggle& aim = Control<TouchToggle>("ZoomButton", {-600, 0});
  input->aimButton = Ref<TouchToggle>(&aim);
  // The toggle flips when the finger goes down; lifting it changes nothing.
  Input::FeedTouch(1, TouchPhase::Began, At({-600, 0}));
  Frame();
  EXPECT_TRUE(input->aim());
  Input::FeedTouch(1, TouchPhase::Ended, At({-600, 0}));
  Frame();
  EXPECT_TRUE(input->aim());  // a toggle, not a hold
  // SetAim writes through to the assigned toggle at once, before a frame runs, so the next frame
  // does not find the old state there and bring aim back.
  input->SetAim(false);
  EXPECT_FALSE(input->aim());
  EXPECT_FALSE(aim.isOn);
  Frame();
  EXPECT_FALSE(input->aim());
  input->SetAim(true);
  Frame();
  EXPECT_TRUE(input->aim());
}

TEST_F(KitInputTest, SeveralFingersMoveLookAndShootAtOnce) {
  input->joystick = Ref<TouchJoystick>(&Control<TouchJoystick>("Joystick", {-600, -300}));
  input->lookPad = Ref<TouchLookPad>(&Control<TouchLookPad>("LookPad", {300, 200}));
  input->shootButton = Ref<TouchHoldButton>(&Control<TouchHoldButton>("ShootButton", {600, -300}));

  Input::FeedTouch(1, TouchPhase::Began, At({-600, -300}));
  Input::FeedTouch(2, TouchPhase::Began, At({300, 200}));
  Input::FeedTouch(3, TouchPhase::Began, At({600, -300}));
  Frame();
  EXPECT_TRUE(input->shoot());
  // The finger ends 220 units above the joystick's centre, outside its square, yet it still
  // steers, and the deflection is cut to length 1.
  Input::FeedTouch(1, TouchPhase::Moved, At({-600, -300 + 220}));  // past full deflection
  Input::FeedTouch(2, TouchPhase::Moved, At({340, 200}));
  // The shoot button also takes drags: 600 to 620 gives 20 units of shootDrag while the button
  // stays held.
  Input::FeedTouch(3, TouchPhase::Moved, At({620, -300}));
  Frame();
  EXPECT_NEAR(input->move().x, 0, 1e-5);
  EXPECT_NEAR(input->move().y, 1, 1e-5);
  EXPECT_NEAR(input->lookInput().x, 40 * input->touchLookSensitivity, 1e-4);
  EXPECT_NEAR(input->shootDrag().x, 20 * input->touchLookSensitivity, 1e-4);
  EXPECT_TRUE(input->shoot());
  Frame();
  EXPECT_EQ(input->lookInput(), Vector2(0, 0));  // a drag counts in its own frame only

  Input::FeedTouch(3, TouchPhase::Ended, At({620, -300}));
  Frame();
  EXPECT_FALSE(input->shoot());
  // Lifting finger 3 leaves the joystick with finger 1, whose last position still counts though it
  // sent no new event.
  EXPECT_NEAR(input->move().y, 1, 1e-5);

  // A finger that went down outside a control moves nothing.
  Input::FeedTouch(1, TouchPhase::Ended, At({-600, -80}));
  Input::FeedTouch(9, TouchPhase::Began, At({0, 500}));
  Input::FeedTouch(9, TouchPhase::Moved, At({100, 400}));
  Frame();
  EXPECT_EQ(input->move(), Vector2(0, 0));
  EXPECT_FALSE(input->shoot());
}

TEST_F(KitInputTest, KeyboardMapsAndIsIgnoredWhileTheConsoleHasIt) {
  Input::FeedKey(Key::W, true);
  Input::FeedKey(Key::D, true);
  Input::FeedKey(Key::LeftShift, true);
  Frame();
  // W and D together give (1, 1) scaled to length 1, so a diagonal is no faster than a straight
  // line.
  EXPECT_NEAR(input->move().x, 0.70710677f, 1e-5);
  EXPECT_NEAR(input->move().y, 0.70710677f, 1e-5);
  EXPECT_TRUE(input->run());
  // The keys stay down here; the capture alone makes them read as released.
  Input::SetKeyboardCaptured(true);
  Frame();
  EXPECT_EQ(input->move(), Vector2(0, 0));
  EXPECT_FALSE(input->run());
  Input::SetKeyboardCaptured(false);

  // The mouse looks and shoots only while the pointer is locked.
  Input::FeedMouseMove({500, 500}, {10, -5});
  Input::FeedMouseButton(MouseButton::Left, true, {500, 500});
  Frame();
  EXPECT_FALSE(input->shoot());
  EXPECT_EQ(input->lookInput(), Vector2(0, 0));
  // The click that locked the pointer does not fire, however long it is held;
  // the next press does.
  Input::SetPointerLocked(true);
  Input::FeedMouseMove({500, 500}, {10, -5});
  Frame();
  EXPECT_FALSE(input->shoot());
  EXPECT_NEAR(input->lookInput().x, 10 * input->mouseLookSensitivity, 1e-5);
  Input::FeedMouseButton(MouseButton::Left, false, {500, 500});
  Frame();
  Input::FeedMouseButton(MouseButton::Left, true, {500, 500});
  Frame();
  EXPECT_TRUE(input->shoot());
}

}  // namespace

namespace {

// A phone shows its touch controls from the first frame; a key or the mouse
// puts them away and a touch brings them back, answering that same touch.
TEST_F(KitInputTest, TouchControlsFollowTheLastInputAndAPhoneStartsWithThem) {
  TouchHoldButton& jump = Control<TouchHoldButton>("JumpButton", {600, 0});
  input->jumpButton = Ref<TouchHoldButton>(&jump);
  auto shown = [&] {
    const CanvasGroup* g = jump.gameObject().GetComponent<CanvasGroup>();
    // Control adds no CanvasGroup, so one has to come from the code under test; a missing group
    // counts as not shown.
    return input->touchControlsShown() && g && g->alpha() == 1 && g->blocksRaycasts && g->interactable;
  };
  Frame();
  EXPECT_FALSE(shown());  // a desktop
  Input::SetPlatform(RuntimePlatform::Phone);
  Frame();
  EXPECT_TRUE(shown());

  Input::FeedKey(Key::W, true);
  Frame();
  EXPECT_FALSE(shown());
  // A touch shows it again and presses it at once.
  Input::FeedKey(Key::W, false);
  Input::FeedTouch(4, TouchPhase::Began, At({600, 0}));
  Frame();
  EXPECT_TRUE(shown());
  EXPECT_TRUE(input->jump());
  // Finger 4 is still down, so jump ends because the controls are put away and not because of a
  // release.
  Input::FeedControllerButton(ControllerButton::East, true);
  Frame();
  EXPECT_FALSE(shown());
  EXPECT_FALSE(input->jump());  // put away, it lets go of the finger
}

}  // namespace
