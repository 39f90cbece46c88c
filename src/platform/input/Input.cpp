/*
 * Keeps one static State with two sides: what the Feed functions have gathered since the last
 * frame, and what the getters return. BeginFrame moves the first into the second, so presses,
 * motion, scroll, text and pointer events stay fixed between two calls. Controller axes, the
 * connected flag, pointer lock and keyboard capture have no pending side and change for readers at
 * once. Fingers live in their own list, from which BeginFrame builds the touches of the frame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

// Edges are recorded as events arrive, not by comparing two held states at the latch. A press and
// a release between two latches therefore give down and up both true for that frame with held
// false, so a quick tap is not lost.
template <size_t N>
struct Buttons {
  std::array<bool, N> held{}, pendingHeld{}, down{}, up{}, pendingDown{}, pendingUp{};

  void Feed(size_t i, bool isDown) {
    if (i >= N) return;
    // Compared with the pending state, so a repeated down for a key already held makes no second
    // edge.
    if (isDown && !pendingHeld[i]) pendingDown[i] = true;
    if (!isDown && pendingHeld[i]) pendingUp[i] = true;
    pendingHeld[i] = isDown;
  }
  void Latch() {
    held = pendingHeld;
    down = pendingDown;
    up = pendingUp;
    pendingDown.fill(false);
    pendingUp.fill(false);
  }
  // Goes through Feed so that whatever was held also reports an up edge at the next latch.
  void ReleaseAll() {
    for (size_t i = 0; i < N; ++i) Feed(i, false);
  }
};

struct State {
  Buttons<static_cast<size_t>(Key::Count)> keys;
  Buttons<static_cast<size_t>(MouseButton::Count)> mouse;
  Buttons<static_cast<size_t>(ControllerButton::Count)> pad;
  std::array<float, static_cast<size_t>(ControllerAxis::Count)> axes{};
  bool controller = false;
  Vector2 mousePosition, pendingMousePosition;
  Vector2 mouseDelta, pendingMouseDelta;
  float scroll = 0, pendingScroll = 0;
  struct Finger {
    int64_t id = 0;
    // The position at the previous BeginFrame; the frame's delta is measured from it, however many
    // moves came in between.
    Vector2 position, lastLatched;
    TouchPhase phase = TouchPhase::Began;
    bool began = false, ended = false, canceled = false;
  };
  std::vector<Finger> fingers;  // in the order they went down
  std::vector<Touch> touches;   // this frame
  bool touchZeroBegan = false;
  std::vector<PointerEvent> pendingPointer, pointer;
  std::string pendingText, text;
  RuntimePlatform runningPlatform = RuntimePlatform::Desktop;
  bool touchInput = false, pendingTouchInput = false;
  bool pointerLocked = false;
  bool keyboardCaptured = false;
  bool keyboardCapturedAtFrameStart = false;
};

State& S() {
  static State state;
  return state;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

bool Input::GetKey(Key key) { return S().keys.held[static_cast<size_t>(key)]; }
bool Input::GetKeyDown(Key key) { return S().keys.down[static_cast<size_t>(key)]; }
bool Input::GetKeyUp(Key key) { return S().keys.up[static_cast<size_t>(key)]; }
bool Input::GetMouseButton(MouseButton b) { return S().mouse.held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(MouseButton b) { return S().mouse.down[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(MouseButton b) { return S().mouse.up[static_cast<size_t>(b)]; }
Vector2 Input::mousePosition() { return S().mousePosition; }
Vector2 Input::mouseDelta() { return S().mouseDelta; }
float Input::mouseScroll() { return S().scroll; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}
bool Input::TouchZeroBegan() { return S().touchZeroBegan; }
bool Input::GetControllerButton(ControllerButton b) { return S().pad.held[static_cast<size_t>(b)]; }
bool Input::GetControllerButtonDown(ControllerButton b) { return S().pad.down[static_cast<size_t>(b)]; }
// Rescales what lies beyond the dead zone, so the value grows from 0 at its edge instead of
// jumping: 0.15 gives 0, 0.575 gives about 0.5, 1 gives 1, and negative values mirror this.
// Triggers are returned as stored.
float Input::GetControllerAxis(ControllerAxis axis) {
  float v = S().axes[static_cast<size_t>(axis)];
  constexpr float deadZone = 0.15f;
  if (axis == ControllerAxis::LeftTrigger || axis == ControllerAxis::RightTrigger) return v;
  if (std::fabs(v) < deadZone) return 0;
  return (v - std::copysign(deadZone, v)) / (1 - deadZone);
}
bool Input::controllerConnected() { return S().controller; }
RuntimePlatform Input::platform() { return S().runningPlatform; }
bool Input::touchInput() { return S().touchInput; }

namespace {
std::function<void(float, float, int)>& RumbleHandler() {
  static std::function<void(float, float, int)> handler;
  return handler;
}
}  // namespace

void Input::Rumble(float low, float high, int milliseconds) {
  // Calling an empty std::function would throw, and std::clamp lets NaN through, so both are
  // stopped here.
  if (!RumbleHandler() || !std::isfinite(low) || !std::isfinite(high) || milliseconds <= 0) return;
  RumbleHandler()(std::clamp(low, 0.0f, 1.0f), std::clamp(high, 0.0f, 1.0f), milliseconds);
}

void Input::SetRumbleHandler(std::function<void(float, float, int)> handler) { RumbleHandler() = std::move(handler); }
// The view points into the latched string, so it must not be kept past the next BeginFrame or
// Reset.
std::string_view Input::typedText() { return S().text; }
bool Input::pointerLocked() { return S().pointerLocked; }
void Input::SetPointerLocked(bool locked) { S().pointerLocked = locked; }
// Captured at any moment of the frame counts for the whole frame: the key that
// closes the console (Esc) does not reach the game in the same frame.
bool Input::keyboardCaptured() { return S().keyboardCaptured || S().keyboardCapturedAtFrameStart; }
void Input::SetKeyboardCaptured(bool captured) { S().keyboardCaptured = captured; }

void Input::FeedKey(Key key, bool down) {
  S().keys.Feed(static_cast<size_t>(key), down);
  // Only a press leaves touch mode; the release of a key held since before the touch does not.
  if (down) S().pendingTouchInput = false;
}

void Input::FeedMouseButton(MouseButton button, bool down, Vector2 position) {
  State& s = S();
  s.mouse.Feed(static_cast<size_t>(button), down);
  if (down) s.pendingTouchInput = false;
  // The button change above counts even when the position is unusable; only the cursor update and
  // the pointer event are dropped.
  if (!Finite(position)) return;
  s.pendingMousePosition = position;
  // A locked pointer has no place on the interface, so left clicks then reach the game as button
  // state only.
  if (button == MouseButton::Left && !s.pointerLocked)
    s.pendingPointer.push_back({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, -1, position});
}

void Input::FeedMouseMove(Vector2 position, Vector2 delta) {
  State& s = S();
  if (Finite(position)) s.pendingMousePosition = position;
  // Deltas add up until the latch, while for the position the last one wins: moves of 3 and 4
  // pixels in one frame read as 7.
  if (Finite(delta)) s.pendingMouseDelta = s.pendingMouseDelta + delta;
  if (Finite(delta) && (delta.x != 0 || delta.y != 0)) s.pendingTouchInput = false;
  // Tests the pending state, so a move right after a press in the same frame already counts as a
  // drag.
  if (Finite(position) && s.mouse.pendingHeld[0] && !s.pointerLocked)
    s.pendingPointer.push_back({PointerEvent::Kind::Move, -1, position});
}

void Input::FeedScroll(float amount) {
  if (!std::isfinite(amount)) return;
  S().pendingScroll += amount;
  if (amount != 0) S().pendingTouchInput = false;
}

void Input::FeedTouch(int64_t fingerId, TouchPhase phase, Vector2 position) {
  if (!Finite(position)) return;
  State& s = S();
  s.pendingTouchInput = true;
  auto it = std::find_if(s.fingers.begin(), s.fingers.end(), [&](const State::Finger& f) { return f.id == fingerId; });
  if (phase == TouchPhase::Began) {
    if (it == s.fingers.end()) {
      // A new finger starts with lastLatched equal to its position and with began set, which
      // BeginFrame clears after reporting it.
      s.fingers.push_back({fingerId, position, position, TouchPhase::Began, true, false, false});
    } else {
      it->position = position;
    }
    s.pendingPointer.push_back({PointerEvent::Kind::Down, fingerId, position});
    return;
  }
  if (it == s.fingers.end()) return;  // a finger we never saw go down
  it->position = position;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
    // The finger stays in the list although it is up, so that BeginFrame can report its last phase
    // once before erasing it.
    it->ended = phase == TouchPhase::Ended;
    it->canceled = phase == TouchPhase::Canceled;
    s.pendingPointer.push_back({PointerEvent::Kind::Up, fingerId, position});
  } else {
    s.pendingPointer.push_back({PointerEvent::Kind::Move, fingerId, position});
  }
}

void Input::FeedControllerButton(ControllerButton b, bool down) {
  S().pad.Feed(static_cast<size_t>(b), down);
  if (down) S().pendingTouchInput = false;
}

void Input::FeedControllerAxis(ControllerAxis axis, float value) {
  if (!std::isfinite(value)) return;
  S().axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
  if (std::fabs(value) > 0.5f) S().pendingTouchInput = false;  // a deliberate push, not drift
}

void Input::FeedControllerConnected(bool connected) {
  State& s = S();
  s.controller = connected;
  if (!connected) {
    // No release events can be expected from a controller that is gone, so held buttons and pushed
    // sticks are let go here.
    s.pad.ReleaseAll();
    s.axes.fill(0);
  }
}

void Input::FeedText(std::string_view utf8) { S().pendingText += utf8; }
void Input::SetPlatform(RuntimePlatform p) {
  State& s = S();
  // A phone starts with its touch controls; a desktop keeps whatever it last saw.
  if (p == RuntimePlatform::Phone && s.runningPlatform != RuntimePlatform::Phone)
    s.touchInput = s.pendingTouchInput = true;
  // Stored after the comparison above, which needs the old value: setting Phone a second time does
  // not force touch mode back on.
  s.runningPlatform = p;
}

// Sets both sides; with only the current one set, the next BeginFrame would overwrite it with the
// pending value.
void Input::SetTouchInput(bool touch) { S().touchInput = S().pendingTouchInput = touch; }

void Input::ReleaseAll() {
  State& s = S();
  s.keys.ReleaseAll();
  // Mouse buttons go through FeedMouseButton rather than the array's own ReleaseAll, so that an
  // unlocked left button also queues its pointer Up.
  for (size_t i = 0; i < static_cast<size_t>(MouseButton::Count); ++i)
    if (s.mouse.pendingHeld[i]) FeedMouseButton(static_cast<MouseButton>(i), false, s.pendingMousePosition);
  // Canceling a known finger only changes its entry and never adds or erases one, so the loop over
  // the list stays valid.
  for (auto& f : s.fingers)
    if (!f.ended && !f.canceled) FeedTouch(f.id, TouchPhase::Canceled, f.position);
  s.pad.ReleaseAll();
  s.axes.fill(0);
}

void Input::BeginFrame() {
  State& s = S();
  s.touchInput = s.pendingTouchInput;
  s.keyboardCapturedAtFrameStart = s.keyboardCaptured;
  s.keys.Latch();
  s.mouse.Latch();
  s.pad.Latch();
  s.mousePosition = s.pendingMousePosition;
  s.mouseDelta = s.pendingMouseDelta;
  s.pendingMouseDelta = {};
  s.scroll = s.pendingScroll;
  s.pendingScroll = 0;
  s.pointer = std::move(s.pendingPointer);
  // A moved-from container holds an unspecified value, so it is cleared before new events are
  // gathered; the same goes for the text below.
  s.pendingPointer.clear();
  s.text = std::move(s.pendingText);
  s.pendingText.clear();

  s.touches.clear();
  s.touchZeroBegan = false;
  for (auto& f : s.fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.began ? Vector2{} : f.position - f.lastLatched;
    // The order sets the priority: a finger that went down and up between two latches shows as
    // Ended, not Began, yet it still sets touchZeroBegan below if it is first in the list.
    t.phase = f.canceled ? TouchPhase::Canceled
              : f.ended  ? TouchPhase::Ended
              : f.began  ? TouchPhase::Began
              : (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                  : TouchPhase::Stationary;
    if (s.touches.empty() && f.began) s.touchZeroBegan = true;
    s.touches.push_back(t);
    f.lastLatched = f.position;
    f.began = false;
  }
  // Erased only after the touches are built, so an ended or canceled finger is seen for exactly
  // one frame.
  std::erase_if(s.fingers, [](const State::Finger& f) { return f.ended || f.canceled; });
}

const std::vector<PointerEvent>& Input::PointerEvents() { return S().pointer; }

// The rumble handler lives outside State and survives this.
void Input::Reset() { S() = State{}; }

}  // namespace platform
