/*
 * Carries input both ways between SDL and the engine. FeedSdlEvent is one switch that turns an SDL
 * event into calls on Input, and window events into Device's focus and visibility. The Push
 * functions go the other way: they build an SDL event and queue it, so it takes effect only once
 * it is taken from the queue and handed to FeedSdlEvent. Open controllers sit in one map shared by
 * the start-up scan, the plug and unplug events, the rumble handler and CloseControllers. SDL's y
 * grows downward and Input is fed y growing upward; the flip happens only in FeedSdlEvent.
 */
#include "platform/backend/SdlInput.h"

#include <SDL.h>

#include <map>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"

namespace platform {

namespace {

// Works on scancodes, which name a key's place on the keyboard, so the layout in use does not
// matter. The three ranges need Key to list its letters, digits and F-keys in SDL's order without
// gaps: SDL_SCANCODE_C lies 2 after A and so becomes Key::A + 2. Keys without a counterpart give
// Key::None.
Key KeyFor(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    // SDL numbers 0 after 9, not before 1, so it falls outside the digit range above.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_GRAVE: return Key::BackQuote;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    default: return Key::None;
  }
}

// Keyed by joystick instance id, which stays with a controller while it is connected, whereas a
// device index shifts as others come and go. The map holds the open handles: close a handle when
// its entry is removed.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
  static std::map<SDL_JoystickID, SDL_GameController*> open;
  return open;
}

// The 16-bit range is lopsided, so each side has its own divisor: -32768 gives exactly -1 and
// 32767 exactly 1. Triggers report 0 to 32767 and so give 0 to 1.
float Axis(Sint16 value) { return value < 0 ? value / 32768.0f : value / 32767.0f; }

// Opens the controller at device index `index` unless it is open already.
void OpenController(int index) {
  if (!SDL_IsGameController(index)) return;
  // The same controller can be reported both by the scan in StartControllers and by an added
  // event. The id is known before opening, so the second report stops at the next line.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  if (Controllers().count(id)) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
    Controllers()[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    Log::Info("controller: ", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed", " connected");
    Input::FeedControllerConnected(true);
  }
}

}  // namespace

void FeedSdlEvent(const void* sdlEvent, int width, int height) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  // Used to flip y: in a window 720 high, an SDL y of 100 is fed as 620.
  const float h = static_cast<float>(height);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, so holding a key gives one down and one up. Repeated characters
      // still come through the text events.
      if (!e.key.repeat)
        if (Key k = KeyFor(e.key.keysym.scancode); k != Key::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      Input::FeedText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
      // The movement's y is negated to match the flipped position: a move 5 down the screen is fed
      // as -5.
      Input::FeedMouseMove({static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)},
                           {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // Any button besides left and right, side buttons included, counts as Middle.
      MouseButton b = e.button.button == SDL_BUTTON_LEFT    ? MouseButton::Left
                      : e.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right
                                                            : MouseButton::Middle;
      Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                             {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
      break;
    }
    case SDL_MOUSEWHEEL:
      Input::FeedScroll(static_cast<float>(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions run from 0 to 1 across the window: (0.25, 0.25) in 1280 by 720 becomes
      // (320, 540).
      Vector2 p{e.tfinger.x * static_cast<float>(width), h - e.tfinger.y * h};
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      Input::FeedTouch(static_cast<int64_t>(e.tfinger.fingerId), phase, p);
      // Any finger event switches the platform to Phone, and no event handled here switches it
      // back.
      Input::SetPlatform(RuntimePlatform::Phone);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event but an instance id in the removed event below, so
      // the two are not interchangeable.
      OpenController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = Controllers().find(e.cdevice.which); it != Controllers().end()) {
        SDL_GameControllerClose(it->second);
        Controllers().erase(it);
      }
      // Reports whether any controller is left: unplugging one of two still feeds true.
      Input::FeedControllerConnected(!Controllers().empty());
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Built at the first button event and kept. The engine names face buttons by position, with
      // SDL's A at the bottom. A button not listed, such as the guide button, is ignored.
      static const std::map<int, ControllerButton> buttons = {
          {SDL_CONTROLLER_BUTTON_A, ControllerButton::South},
          {SDL_CONTROLLER_BUTTON_B, ControllerButton::East},
          {SDL_CONTROLLER_BUTTON_X, ControllerButton::West},
          {SDL_CONTROLLER_BUTTON_Y, ControllerButton::North},
          {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::Back},
          {SDL_CONTROLLER_BUTTON_START, ControllerButton::Start},
          {SDL_CONTROLLER_BUTTON_LEFTSTICK, ControllerButton::LeftStick},
          {SDL_CONTROLLER_BUTTON_RIGHTSTICK, ControllerButton::RightStick},
          {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ControllerButton::LeftShoulder},
          {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ControllerButton::RightShoulder},
          {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DpadUp},
          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DpadDown},
          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DpadLeft},
          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DpadRight},
      };
      if (auto it = buttons.find(e.cbutton.button); it != buttons.end())
        Input::FeedControllerButton(it->second, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      static const std::map<int, ControllerAxis> axes = {
          {SDL_CONTROLLER_AXIS_LEFTX, ControllerAxis::LeftX},
          {SDL_CONTROLLER_AXIS_LEFTY, ControllerAxis::LeftY},
          {SDL_CONTROLLER_AXIS_RIGHTX, ControllerAxis::RightX},
          {SDL_CONTROLLER_AXIS_RIGHTY, ControllerAxis::RightY},
          {SDL_CONTROLLER_AXIS_TRIGGERLEFT, ControllerAxis::LeftTrigger},
          {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, ControllerAxis::RightTrigger},
      };
      if (auto it = axes.find(e.caxis.axis); it != axes.end()) Input::FeedControllerAxis(it->second, Axis(e.caxis.value));
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A key let go while another window has the focus may send no release here, so
          // everything held is released now rather than staying down.
          Input::ReleaseAll();
          Device::Instance().SetFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Device::Instance().SetFocus(true); break;
        // Visibility is kept apart from focus: a window can lose the focus and still be in full
        // view.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: Device::Instance().SetVisible(false); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: Device::Instance().SetVisible(true); break;
        default: break;
      }
      break;
    default:
      break;
  }
}

void DetectTouchScreen() {
  const std::string_view system = SDL_GetPlatform();
  if (system == "Android" || system == "iOS") Input::SetPlatform(RuntimePlatform::Phone);
  // A touch device alone turns on touch input but leaves the platform as it was, so a laptop with
  // a touch screen does not become a phone here.
  if (SDL_GetNumTouchDevices() > 0) Input::SetTouchInput(true);
}

void ApplyPointerLock() {
  const bool want = Input::pointerLocked();
  // SDL is called only when its mode differs from the wish, which makes a call every frame cheap.
  // If SDL refuses the change, the next call tries again.
  if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != want) SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
}

bool StartControllers() {
  // SDL_InitSubSystem returns 0 on success. It is skipped when the part is already running, so
  // SDL's count of starts does not grow.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warn("controllers: cannot start SDL's game-controller part: ", SDL_GetError());
    return false;
  }
  SDL_GameControllerEventState(SDL_ENABLE);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
  // The map is read when the rumble is asked for, so controllers plugged in later take part.
  // Strengths must lie in 0..1 to fit 16 bits: 0.5 becomes 32767.
  Input::SetRumbleHandler([](float low, float high, int milliseconds) {
    for (auto& [id, pad] : Controllers())
      SDL_GameControllerRumble(pad, static_cast<Uint16>(low * 65535), static_cast<Uint16>(high * 65535),
                               static_cast<Uint32>(milliseconds));
  });
  return true;
}

namespace {

// Inverts KeyFor by trying each code, so the two cannot drift apart. The lowest code wins where
// several give one key: Key::Enter yields Return, not the keypad's Enter. Key::None yields
// SDL_SCANCODE_UNKNOWN, since code 0 already maps to it.
SDL_Scancode ScancodeFor(Key key) {
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
    if (KeyFor(static_cast<SDL_Scancode>(code)) == key) return static_cast<SDL_Scancode>(code);
  return SDL_SCANCODE_UNKNOWN;
}

Uint32 FocusWindow() {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (!window) window = SDL_GetMouseFocus();
  return window ? SDL_GetWindowID(window) : 0;
}

// SDL_PushEvent returns 1 when queued, 0 when an event filter dropped the event and a negative
// number on error; the last two both count as refused.
bool Push(SDL_Event& event) { return HasSdlEventQueue() && SDL_PushEvent(&event) == 1; }

}  // namespace

bool HasSdlEventQueue() { return SDL_WasInit(SDL_INIT_EVENTS) != 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool PushSdlKey(Key key, bool down) {
  const SDL_Scancode code = ScancodeFor(key);
  if (code == SDL_SCANCODE_UNKNOWN) return false;
  // Zeroing leaves `repeat` at 0, without which FeedSdlEvent would skip the key. No text event is
  // pushed, so this presses a key but types nothing.
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = FocusWindow();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  return Push(event);
}

bool PushSdlMouseMotion(Vector2 position, Vector2 delta) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = FocusWindow();
  // Must not be SDL_TOUCH_MOUSEID, or FeedSdlEvent would drop the event as an echo of a touch. The
  // position stays top-down here, and fractions of a pixel are cut off.
  event.motion.which = 0;
  event.motion.x = static_cast<Sint32>(position.x);
  event.motion.y = static_cast<Sint32>(position.y);
  event.motion.xrel = static_cast<Sint32>(delta.x);
  event.motion.yrel = static_cast<Sint32>(delta.y);
  return Push(event);
}

bool PushSdlMouseButton(MouseButton button, bool down, Vector2 position) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = FocusWindow();
  event.button.which = 0;
  event.button.button = button == MouseButton::Left    ? SDL_BUTTON_LEFT
                        : button == MouseButton::Right ? SDL_BUTTON_RIGHT
                                                       : SDL_BUTTON_MIDDLE;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = static_cast<Sint32>(position.x);
  event.button.y = static_cast<Sint32>(position.y);
  return Push(event);
}

bool PushSdlWheel(int steps) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = FocusWindow();
  event.wheel.which = 0;
  event.wheel.y = steps;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return Push(event);
}

void CloseControllers() {
  // The handler goes first because it walks the map whose handles are closed next.
  Input::SetRumbleHandler(nullptr);
  for (auto& [id, pad] : Controllers()) SDL_GameControllerClose(pad);
  Controllers().clear();
}

}  // namespace platform
