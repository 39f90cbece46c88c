#pragma once
// What the player's hands are doing: keys, mouse, touches and game controllers.
//
// The window backend (or a test, or the console) feeds raw events at any time;
// the input system latches them at step 1 of the frame, so "down this frame"
// and "up this frame" hold for exactly one frame and every component of the
// frame sees the same state. Pointer presses and releases (mouse left button
// and touches) also go, in order, to the interface's pointer dispatch of step 2.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace platform {

enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Enter, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
  LeftAlt, RightAlt, Up, Down, Left, Right, BackQuote, Delete, Home, End, F1, F2, F3, F4,
  F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

enum class ControllerButton : uint8_t {
  South, East, West, North, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class ControllerAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class RuntimePlatform : uint8_t { Desktop, Phone, Other };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t fingerId = 0;
  Vector2 position;       // pixels, origin bottom left
  Vector2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

/// A press or release of a pointer (mouse button 0 or a finger), in pixels with
/// the origin at the bottom left of the screen.
struct PointerEvent {
  enum class Kind : uint8_t { Down, Up, Move } kind = Kind::Down;
  int64_t pointerId = 0;  // -1 the mouse, else the finger
  Vector2 position;
};

class Input {
 public:
  // --- reading (the game) ------------------------------------------------------
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool GetMouseButton(MouseButton button);
  static bool GetMouseButtonDown(MouseButton button);
  static bool GetMouseButtonUp(MouseButton button);
  /// Pixels, origin bottom left.
  static Vector2 mousePosition();
  /// Mouse motion this frame in pixels (also while the pointer is locked).
  static Vector2 mouseDelta();
  static float mouseScroll();
  static int touchCount();
  /// The touch at `index` this frame; a default touch when out of range.
  static Touch GetTouch(int index);
  /// True in the frame in which the first finger went down.
  static bool TouchZeroBegan();
  static bool GetControllerButton(ControllerButton button);
  static bool GetControllerButtonDown(ControllerButton button);
  /// -1..1 (triggers 0..1), with a small dead zone.
  static float GetControllerAxis(ControllerAxis axis);
  static bool controllerConnected();
  /// Shakes every open controller that has motors: low and high frequency
  /// strength 0..1 for `milliseconds`. Nothing without a controller.
  static void Rumble(float low, float high, int milliseconds);
  /// The backend's motor driver (an empty function: none).
  static void SetRumbleHandler(std::function<void(float, float, int)> handler);
  static RuntimePlatform platform();
  /// True while the last input came from a touch screen: set by any touch,
  /// cleared by a key, a mouse button, mouse motion, the wheel or a game
  /// controller. A phone starts in it; a desktop starts out of it.
  static bool touchInput();
  /// Desktop look: the pointer is hidden and held in the window, and mouse
  /// motion turns the view instead of moving a cursor.
  static bool pointerLocked();
  static void SetPointerLocked(bool locked);
  /// While a text line has the keyboard (the in-game console), the kit ignores keys.
  static bool keyboardCaptured();
  static void SetKeyboardCaptured(bool captured);
  /// Text typed this frame (the in-game console reads it).
  static std::string_view typedText();

  // --- feeding (the backend, tests, the console) -------------------------------
  static void FeedKey(Key key, bool down);
  static void FeedMouseButton(MouseButton button, bool down, Vector2 position);
  static void FeedMouseMove(Vector2 position, Vector2 delta);
  static void FeedScroll(float amount);
  static void FeedTouch(int64_t fingerId, TouchPhase phase, Vector2 position);
  static void FeedControllerButton(ControllerButton button, bool down);
  static void FeedControllerAxis(ControllerAxis axis, float value);
  static void FeedControllerConnected(bool connected);
  static void FeedText(std::string_view utf8);
  static void SetPlatform(RuntimePlatform platform);
  /// Starts (or leaves) touch play at once: a touch screen found at start.
  static void SetTouchInput(bool touch);
  /// Releases everything held (focus loss).
  static void ReleaseAll();

  /// Latches the fed events into this frame's state; the input system calls it at step 1.
  static void BeginFrame();
  /// The pointer presses and releases latched this frame, in order.
  static const std::vector<PointerEvent>& PointerEvents();
  /// Forgets every state (tests).
  static void Reset();
};

/// Latches input at step 1 of every frame.
class InputSystem final : public EngineSystem {
 public:
  void OnInput() override { Input::BeginFrame(); }
};

}  // namespace platform
