// The interface kit's slider, toggle, key field, scrolling list and key/pad
// navigation, driven through SDL's event queue.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/SdlQueue.h"
#include "platform/core/World.h"
#include "platform/kit/KeyboardButtons.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

struct WidgetsTest : ::testing::Test {
  testing_support::SdlQueue sdl;
  World world;
  UiSystem* ui = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    Input::Reset();
    world.AddSystem(std::make_unique<InputSystem>());
    auto system = std::make_unique<UiSystem>();
    ui = system.get();
    ui->SetScreenSize(testing_support::SdlQueue::Width, testing_support::SdlQueue::Height);
    world.AddSystem(std::move(system));
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UiRect>();
  }
  void TearDown() override { Input::Reset(); }

  // A widget centred at `position` (canvas units from the screen's centre).
  GameObject& Widget(const std::string& name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent ? parent : canvas);
    UiRect& rect = o.AddComponent<UiRect>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    o.AddComponent<Image>();
    return o;
  }
  Button& ButtonAt(const std::string& name, Vector2 position, int& clicks, GameObject* parent = nullptr) {
    Button& b = Widget(name, position, {200, 80}, parent).AddComponent<Button>();
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  void Frame() {
    sdl.Pump();
    world.RunFrame(1.0 / 60);
  }
  // Window pixels of a canvas point given from the screen's centre (1920x1080: one unit a pixel).
  static int X(float x) { return static_cast<int>(960 + x); }
  static int Y(float y) { return static_cast<int>(540 - y); }
  void Click(Vector2 at) {
    sdl.MouseMove(X(at.x), Y(at.y));
    sdl.MouseButton(X(at.x), Y(at.y), true);
    Frame();
    sdl.MouseButton(X(at.x), Y(at.y), false);
    Frame();
  }
  void Press(SDL_Scancode key) {
    sdl.Key(key, true);
    Frame();
    sdl.Key(key, false);
    Frame();
  }
};

TEST_F(WidgetsTest, SliderFollowsThePressAndTheDragSnapsToItsStepAndCallsOncePerChange) {
  GameObject& track = Widget("Track", {0, 0}, {400, 40});
  GameObject& fill = world.CreateObject("Fill", &track);
  fill.AddComponent<UiRect>();
  Slider& slider = track.AddComponent<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.step = 1;
  slider.fill = fill.GetComponent<UiRect>();
  std::vector<float> seen;
  slider.onValueChanged.push_back([&](float v) { seen.push_back(v); });

  // Press at a quarter of the track (x = -100 of -200..200), drag past the right end, let go.
  sdl.MouseButton(X(-100), Y(0), true);
  Frame();
  EXPECT_FLOAT_EQ(slider.value(), 3);  // 2.5 snaps to the nearest step
  sdl.MouseMove(X(-98), Y(0));
  Frame();  // still 3: no call
  sdl.MouseMove(X(500), Y(200));
  Frame();
  EXPECT_FLOAT_EQ(slider.value(), 10);
  sdl.MouseButton(X(500), Y(200), false);
  sdl.MouseMove(X(-200), Y(0));
  Frame();
  EXPECT_FLOAT_EQ(slider.value(), 10) << "a move after the release drags nothing";
  EXPECT_EQ(seen, (std::vector<float>{3, 10}));
  ui->Layout();
  EXPECT_NEAR(slider.fill->area().width(), 400, 0.01f) << "the fill reaches the value";

  slider.SetValueWithoutNotify(4.4f);
  slider.SetValue(std::nanf(""));
  slider.Nudge(-1);
  EXPECT_FLOAT_EQ(slider.value(), 3);
  EXPECT_EQ(seen.size(), 3u);

  slider.interactable = false;
  Click({150, 0});
  EXPECT_FLOAT_EQ(slider.value(), 3) << "a slider that is not interactable ignores the pointer";
}

TEST_F(WidgetsTest, ToggleFlipsOnEachClickAndShowsItsMark) {
  int clicks = 0;
  Button& box = ButtonAt("Box", {0, 0}, clicks);
  GameObject& mark = world.CreateObject("Mark", &box.gameObject());
  Toggle& toggle = box.gameObject().AddComponent<Toggle>();
  toggle.checkmark = &mark;
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> seen;
  toggle.onValueChanged.push_back([&](bool on) { seen.push_back(on); });
  Click({0, 0});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.activeSelf());
  Click({0, 0});
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(mark.activeSelf());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, KeyFieldTakesTheNextKeyMouseButtonOrWheelAndEscCancels) {
  int fieldClicks = 0, otherClicks = 0;
  Button& field = ButtonAt("Field", {0, 0}, fieldClicks);
  ButtonAt("Other", {0, 300}, otherClicks);
  GameObject& captionObject = world.CreateObject("Caption", &field.gameObject());
  captionObject.AddComponent<UiRect>();
  Text& caption = captionObject.AddComponent<Text>();
  caption.text = "R";
  KeyCapture& capture = field.gameObject().AddComponent<KeyCapture>();
  capture.caption = &caption;
  capture.prompt = "Press a key";
  std::vector<InputBinding> got;
  int cancelled = 0;
  capture.onCaptured = [&](InputBinding b) { got.push_back(b); };
  capture.onCancelled = [&] { ++cancelled; };
  // Esc is the pause key of the scene; a listening field keeps it from the scene's key bindings.
  int pauses = 0;
  ButtonAt("Pause", {0, -300}, pauses);
  canvas->AddComponent<KeyboardButtons>().Bind(Key::Escape, {"Pause"});

  Click({0, 0});
  ASSERT_TRUE(capture.listening());
  EXPECT_EQ(caption.text, "Press a key");
  Press(SDL_SCANCODE_K);
  EXPECT_FALSE(capture.listening());
  EXPECT_EQ(caption.text, "K");

  Click({0, 0});
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(capture.listening());
  EXPECT_EQ(caption.text, "K") << "a cancel shows what was bound before";
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(pauses, 0) << "the Esc that cancelled did not pause";

  // A mouse button over another button is captured, not clicked.
  Click({0, 0});
  Click({0, 300});
  EXPECT_EQ(otherClicks, 0);
  Click({0, 0});
  sdl.Wheel(-1);
  Frame();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], InputBinding::OfKey(Key::K));
  EXPECT_EQ(got[1], InputBinding::OfMouse(MouseButton::Left));
  EXPECT_EQ(got[2], InputBinding::Wheel(false));
}

TEST_F(WidgetsTest, ScrollingListMovesItsContentClampsAtTheEndsAndHidesRowsOutsideFromThePointer) {
  GameObject& list = Widget("List", {0, 0}, {400, 300});
  ScrollList& scroll = list.AddComponent<ScrollList>();
  GameObject& content = world.CreateObject("Content", &list);
  UiRect& rect = content.AddComponent<UiRect>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 1};
  rect.sizeDelta = {400, 900};
  scroll.content = &rect;
  int clicks[9] = {};
  for (int i = 0; i < 9; ++i) {
    Button& row = ButtonAt("Row" + std::to_string(i), {0, 0}, clicks[i], &content);
    UiRect* r = row.GetComponent<UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 1};
    r->anchoredPosition = {0, -100.0f * static_cast<float>(i)};
    r->sizeDelta = {400, 100};
  }
  // Row 4 lies below the window (which shows rows 0-2): a click there hits nothing.
  Click({0, -300});
  EXPECT_EQ(clicks[4], 0);
  // The wheel over the list scrolls down by 60 units a notch; far past the end it stops.
  sdl.MouseMove(X(0), Y(0));
  sdl.Wheel(-5);
  Frame();
  EXPECT_NEAR(scroll.scrollPosition, 300.0f / 600, 1e-4f);
  Click({0, 0});  // the middle of the window now shows row 4
  EXPECT_EQ(clicks[4], 1);
  sdl.Wheel(-50);
  Frame();
  EXPECT_FLOAT_EQ(scroll.scrollPosition, 1);
  // A drag downwards pulls the content down, back to the top.
  sdl.MouseButton(X(0), Y(100), true);
  Frame();
  sdl.MouseMove(X(0), Y(-500));
  Frame();
  sdl.MouseButton(X(0), Y(-500), false);
  Frame();
  EXPECT_FLOAT_EQ(scroll.scrollPosition, 0);
}

TEST_F(WidgetsTest, KeysAndPadWalkTheTopmostScopeAndEscClosesAnOpenListFirst) {
  GameObject& lower = Widget("Lower", {0, 0}, {800, 800});
  lower.AddComponent<NavigationScope>();
  int lowerClicks = 0;
  ButtonAt("LowerButton", {0, 0}, lowerClicks, &lower);

  GameObject& panel = Widget("Panel", {0, 0}, {800, 800});
  int cancels = 0;
  panel.AddComponent<NavigationScope>().onCancel.AddListener([&] { ++cancels; });
  int a = 0, b = 0, disabled = 0;
  ButtonAt("A", {0, 200}, a, &panel);
  ButtonAt("Off", {0, 100}, disabled, &panel).interactable = false;
  GameObject& listObject = Widget("List", {0, 0}, {200, 60}, &panel);
  listObject.AddComponent<Button>();
  Dropdown& list = listObject.AddComponent<Dropdown>();
  list.options = {"Low", "Medium", "High"};
  GameObject& sliderObject = Widget("Slider", {0, -100}, {300, 30}, &panel);
  Slider& slider = sliderObject.AddComponent<Slider>();
  slider.maxValue = 1;
  slider.step = 0.25f;
  ButtonAt("B", {0, -200}, b, &panel);

  Press(SDL_SCANCODE_DOWN);  // the first key shows where the focus starts
  EXPECT_EQ(ui->focused(), world.Find("A"));
  EXPECT_TRUE(ui->focusVisible());
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(a, 1);
  Press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(ui->focused(), &listObject) << "a button that cannot be clicked is skipped";
  // Enter opens the list, Down points at the next option, Esc closes it without choosing.
  Press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(list.expanded);
  Press(SDL_SCANCODE_DOWN);
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(list.expanded);
  EXPECT_EQ(list.value(), 0);
  EXPECT_EQ(cancels, 0) << "the first Esc only closed the list";
  // The pad: South opens and chooses, the d-pad moves.
  Input::FeedControllerButton(ControllerButton::South, true);
  Frame();
  Input::FeedControllerButton(ControllerButton::South, false);
  Input::FeedControllerButton(ControllerButton::DpadDown, true);
  Frame();
  Input::FeedControllerButton(ControllerButton::DpadDown, false);
  Input::FeedControllerButton(ControllerButton::South, true);
  Frame();
  Input::FeedControllerButton(ControllerButton::South, false);
  Frame();
  EXPECT_FALSE(list.expanded);
  EXPECT_EQ(list.value(), 1);
  // Right moves the slider a step; Down wraps past the last item to the first.
  Press(SDL_SCANCODE_DOWN);
  Press(SDL_SCANCODE_RIGHT);
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  Press(SDL_SCANCODE_DOWN);
  Press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(ui->focused(), world.Find("A"));
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(lowerClicks, 0) << "the scope below never had the keys";
  // The mouse hides the focus frame.
  Click({0, -200});
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(ui->focusVisible());
}

TEST_F(WidgetsTest, AnOpenListDrawsOverTheWidgetsAfterIt) {
  GameObject& listObject = Widget("List", {0, 100}, {300, 60});
  listObject.AddComponent<Button>();
  Dropdown& list = listObject.AddComponent<Dropdown>();
  list.options = {"30", "60", "Unlimited"};
  GameObject& below = Widget("Below", {0, 40}, {300, 60});  // where the first option opens
  below.GetComponent<Image>()->color = Color{0, 0, 1, 1};
  int clicks = 0;
  below.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  Click({0, 100});
  ASSERT_TRUE(list.expanded);
  const std::vector<UiQuad> quads = ui->BuildDrawList();
  auto last = [&](auto match) {
    int index = -1;
    for (size_t i = 0; i < quads.size(); ++i)
      if (match(quads[i])) index = static_cast<int>(i);
    return index;
  };
  const int blue = last([](const UiQuad& q) { return q.color.b == 1 && q.color.r == 0; });
  const int row = last([](const UiQuad& q) { return q.texture == UiQuad::Texture::White && q.color.r > 0.8f && q.rect.yMax <= 510; });
  ASSERT_GE(blue, 0);
  EXPECT_GT(row, blue) << "the options are drawn after the widget below";
  Click({0, 40});  // the first option lies there
  EXPECT_EQ(list.value(), 0);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
