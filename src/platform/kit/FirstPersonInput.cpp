/*
 * Merges touch controls, mapped keys and mouse, controller and scripted values into one set of
 * actions per frame. KitSystem calls Sample on the inputs of the current world; it reads the state
 * latched by Input::BeginFrame, so it has to run after that and before whoever reads the results.
 * Buttons are combined with "or", movement is summed and then limited, and look is summed after
 * each source is scaled in its own way. Aim is the exception: it is a state kept between frames
 * and shared with the on-screen toggle.
 */
#include "platform/kit/FirstPersonInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/kit/KeyMap.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/ui/Widgets.h"

namespace platform {

namespace {

// Shortens only what is too long: (1, 1) becomes about (0.71, 0.71), while a half-pushed stick
// keeps its 0.5.
Vector2 ClampToUnit(Vector2 v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 1 ? v / length : v;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// The toggle is set too, because Sample copies its state back into aim_ and would otherwise undo
// the change.
void FirstPersonInput::SetAim(bool on) {
  aim_ = on;
  if (TouchToggle* t = aimButton.Get()) t->isOn = on;
}

// Shoot, jump and run stay on until they are switched off by another call. Aim has no scripted
// flag of its own and changes the shared state.
void FirstPersonInput::SetScripted(Action action, bool on) {
  switch (action) {
    case Action::Shoot: scriptedShoot_ = on; break;
    case Action::Aim: SetAim(on); break;
    case Action::Jump: scriptedJump_ = on; break;
    case Action::Run: scriptedRun_ = on; break;
  }
}

void FirstPersonInput::SetScriptedMove(Vector2 value) {
  // A value that is not finite stops the scripted movement rather than keeping the previous one.
  scriptedMove_ = Finite(value) ? Vector2{std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)}
                                : Vector2{};
}

namespace {

// A desktop action through the key map. The mouse's buttons and wheel act on
// the game only while the pointer is locked: unlocked, the mouse clicks the
// interface.
bool ByMouse(InputAction action) {
  const InputBinding::Kind kind = KeyMap::Get(action).kind;
  return kind == InputBinding::Kind::Mouse || kind == InputBinding::Kind::WheelUp ||
         kind == InputBinding::Kind::WheelDown;
}
bool DeskHeld(InputAction action) { return (!ByMouse(action) || Input::pointerLocked()) && KeyMap::Held(action); }
bool DeskPressed(InputAction action) {
  return (!ByMouse(action) || Input::pointerLocked()) && KeyMap::Pressed(action);
}
// With a mouse binding, a release that comes while the pointer is unlocked is not reported.
bool DeskReleased(InputAction action) {
  return (!ByMouse(action) || Input::pointerLocked()) && KeyMap::Released(action);
}

}  // namespace

void FirstPersonInput::ShowTouchControls(bool shown) {
  Component* controls[] = {joystick.Get(), lookPad.Get(), shootButton.Get(), aimButton.Get(),
                           jumpButton.Get(), reloadButton.Get(), runButton.Get()};
  for (Component* c : controls) {
    if (!c) continue;
    GameObject& o = c->gameObject();
    CanvasGroup* group = o.GetComponent<CanvasGroup>();
    // The group is added on first use, so the controls need not be set up with one.
    if (!group) group = &o.AddComponent<CanvasGroup>();
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->interactable = shown;
    group->blocksRaycasts = shown;
    // A hidden control lets go of the finger it followed.
    if (!shown) c->OnDisable();
  }
  touchControlsShown_ = shown;
  // Makes the first Sample apply the visibility even when it already matches the default of
  // touchControlsShown_.
  controlsApplied_ = true;
}

void FirstPersonInput::Sample() {
  // The touch controls show only while the player plays by touch.
  if (const bool touch = Input::touchInput(); !controlsApplied_ || touch != touchControlsShown_)
    ShowTouchControls(touch);

  TouchJoystick* stick = joystick.Get();
  TouchLookPad* pad = lookPad.Get();
  TouchHoldButton* shootB = shootButton.Get();
  TouchToggle* aimB = aimButton.Get();
  TouchHoldButton* jumpB = jumpButton.Get();
  TouchHoldButton* reloadB = reloadButton.Get();
  TouchHoldButton* runB = runButton.Get();
  const bool shown = touchControlsShown_;
  // A hidden, missing or disabled control is neither sampled nor read, so it cannot leave an old
  // value in the results.
  auto live = [shown](Component* c) { return shown && c && c->IsActiveAndEnabled(); };
  // The controls are sampled before anything below reads their values.
  if (live(stick)) stick->Sample();
  if (live(pad)) pad->Sample();
  if (live(shootB)) shootB->Sample();
  if (live(aimB)) aimB->Sample();
  if (live(jumpB)) jumpB->Sample();
  if (live(reloadB)) reloadB->Sample();
  if (live(runB)) runB->Sample();

  const bool locked = Input::pointerLocked();

  const PlayerOptions& options = PlayerOptions::Current();
  // Aim: the on-screen toggle, the aim action (the right mouse button), the
  // left trigger. Toggled by each press, or held, as the player chose.
  bool toggled = false;
  bool triggerDown = Input::GetControllerAxis(ControllerAxis::LeftTrigger) > 0.5f;
  // Each press flips the flag, so an aim key and the trigger pressed in the same frame cancel out.
  if (DeskPressed(InputAction::Aim)) toggled = !toggled;
  // An axis has no down edge of its own, so the last state is kept to find the moment it passes
  // one half.
  if (triggerDown && !leftTriggerWasDown_) toggled = !toggled;
  leftTriggerWasDown_ = triggerDown;
  const bool aimToggle = aimB && aimB->IsActiveAndEnabled();
  if (options.holdToAim) {
    // Held: the input's state is the aim; the on-screen toggle still toggles.
    const bool aimHeld = DeskHeld(InputAction::Aim) || triggerDown;
    // The held state is applied only when it changes. Holding the button turns aim on and letting
    // go turns it off, but in between a tap on the on-screen toggle is followed and not
    // overwritten each frame.
    if (aimHeld != aimHeldBefore_) {
      aim_ = aimHeld;
      if (aimToggle) aimB->isOn = aimHeld;
    } else if (aimToggle) {
      aim_ = aimB->isOn;
    }
    aimHeldBefore_ = aimHeld;
  } else if (aimToggle) {
    // When the toggle is there it holds the state and aim_ follows it, so a tap on screen and a
    // key press act on the same value.
    if (toggled) aimB->isOn = !aimB->isOn;
    aim_ = aimB->isOn;
  } else if (toggled) {
    aim_ = !aim_;
  }

  // The click that locks the pointer does not fire: a mouse button held from
  // before the lock fires only after it was let go.
  const bool fireHeld = KeyMap::Held(InputAction::Fire);
  // A press while unlocked sets the flag. If that click locks the pointer, the button is still
  // held in the next frame and the flag blocks the shot; letting go clears it, and the next press
  // fires.
  if (ByMouse(InputAction::Fire)) {
    if (!fireHeld) fireBeforeLock_ = false;
    else if (!locked) fireBeforeLock_ = true;
  }
  shoot_ = scriptedShoot_ || (live(shootB) && shootB->held()) ||
           (DeskHeld(InputAction::Fire) && !fireBeforeLock_) ||
           Input::GetControllerAxis(ControllerAxis::RightTrigger) > 0.5f;
  jump_ = scriptedJump_ || (live(jumpB) && jumpB->held()) || DeskHeld(InputAction::Jump) ||
          Input::GetControllerButton(ControllerButton::South);
  // Reload acts on release, so it lasts one frame per press, and a pulse is used up by the sample
  // that sees it.
  reload_ = reloadPulse_ || (live(reloadB) && reloadB->releasedThisFrame()) || DeskReleased(InputAction::Reload);
  reloadPulse_ = false;
  run_ = scriptedRun_ || (live(runB) && runB->held()) || DeskHeld(InputAction::Run) ||
         Input::GetControllerButton(ControllerButton::LeftStick);

  // Everything is added before the limit is applied: a key and a stick both pushed forward still
  // give length 1, and opposite keys cancel out.
  Vector2 moveSum = scriptedMove_;
  if (live(stick)) moveSum += stick->value();
  auto axis = [](InputAction plus, InputAction minus) {
    return (DeskHeld(plus) ? 1.0f : 0.0f) - (DeskHeld(minus) ? 1.0f : 0.0f);
  };
  moveSum += Vector2{axis(InputAction::MoveRight, InputAction::MoveLeft),
                     axis(InputAction::MoveForward, InputAction::MoveBack)};
  // The stick's Y is negated, so a negative LeftY means forward.
  moveSum += Vector2{Input::GetControllerAxis(ControllerAxis::LeftX), -Input::GetControllerAxis(ControllerAxis::LeftY)};
  move_ = ClampToUnit(moveSum);

  Vector2 look = scriptedLook_;
  // Scripted look is an amount to turn, used once; scripted movement above stays until it is
  // changed.
  scriptedLook_ = {};
  if (live(pad)) look += pad->drag() * touchLookSensitivity;
  if (locked) {
    const Vector2 mouse = Input::mouseDelta() * mouseLookSensitivity;
    look += Vector2{mouse.x * options.lookSensitivityX, mouse.y * options.lookSensitivityY * (options.invertY ? -1.0f : 1.0f)};
  }
  const float dt = Time::unscaledDeltaTime();
  // A stick gives a turning rate and needs the frame time; mouse and finger drags are already
  // distances and must not be multiplied by it.
  const float padLook = controllerLookSpeed * options.controllerSensitivity * dt;
  look += Vector2{Input::GetControllerAxis(ControllerAxis::RightX) * padLook,
                  -Input::GetControllerAxis(ControllerAxis::RightY) * padLook * (options.controllerInvertY ? -1.0f : 1.0f)};
  // Applies to every source summed so far, but not to shootDrag_, which is kept apart.
  if (aim_) look = look * options.aimSensitivity;
  // The camera adds this to its target angles, where a single NaN would stay for good.
  look_ = Finite(look) ? look : Vector2{};
  shootDrag_ = live(shootB) ? shootB->drag() * touchLookSensitivity : Vector2{};
}

void FirstPersonInput::OnDisable() {
  // Clears the results so that readers do not go on acting on the last sample; aim_ and the
  // scripted values are kept.
  shoot_ = jump_ = reload_ = run_ = false;
  look_ = shootDrag_ = move_ = {};
}

void FirstPersonInput::Reflect(Reflector<FirstPersonInput>& r) {
  r.Field("joystick", &FirstPersonInput::joystick)
      .Field("lookPad", &FirstPersonInput::lookPad)
      .Field("shootButton", &FirstPersonInput::shootButton)
      .Field("aimButton", &FirstPersonInput::aimButton)
      .Field("jumpButton", &FirstPersonInput::jumpButton)
      .Field("reloadButton", &FirstPersonInput::reloadButton)
      .Field("runButton", &FirstPersonInput::runButton)
      .Field("touchLookSensitivity", &FirstPersonInput::touchLookSensitivity)
      .Field("mouseLookSensitivity", &FirstPersonInput::mouseLookSensitivity)
      .Property("shoot", &FirstPersonInput::shoot)
      .Property("aim", &FirstPersonInput::aim, &FirstPersonInput::SetAim)
      .Property("jump", &FirstPersonInput::jump)
      .Property("reload", &FirstPersonInput::reload)
      .Property("lookInput", &FirstPersonInput::lookInput)
      .Property("shootDrag", &FirstPersonInput::shootDrag)
      .Property("move", &FirstPersonInput::move)
      .Property("run", &FirstPersonInput::run)
      .Property("touchControlsShown", &FirstPersonInput::touchControlsShown);
}

void KitSystem::OnPointerEvents() {
  // World::Current is asked for only once a world is known to exist.
  if (!World::HasCurrent()) return;
  for (FirstPersonInput* input : World::Current().FindObjectsOfType<FirstPersonInput>()) input->Sample();
}

}  // namespace platform
