/*
 * Each source of player intent is merged once per frame into a small set of values that the rest
 * of the kit reads. KitSystem runs Sample during pointer dispatch, after the raw input is latched
 * and before updates, so every reader in a frame gets the same answer. Buttons are combined with
 * "or", movement and look are summed, and aim is a toggle that any source can flip. Scripted
 * shoot, jump, run and move persist until changed, whereas a scripted reload or look is used up by
 * one sampling.
 */
#include "platform/kit/FirstPersonInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace platform {

namespace {

// Shorter vectors pass unchanged, so a half-pushed stick still gives half speed, while (1, 1)
// becomes about (0.71, 0.71) and diagonals are no faster.
Vector2 ClampToUnit(Vector2 v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 1 ? v / length : v;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// The on-screen toggle must change too, because Sample copies its state back into aim_ and would
// otherwise undo this call.
void FirstPersonInput::SetAim(bool on) {
  aim_ = on;
  if (TouchToggle* t = aimButton.Get()) t->isOn = on;
}

void FirstPersonInput::SetScripted(Action action, bool on) {
  switch (action) {
    case Action::Shoot: scriptedShoot_ = on; break;
    // Aim has no scripted flag of its own: it sets the shared toggle, which the player can flip
    // again afterwards.
    case Action::Aim: SetAim(on); break;
    case Action::Jump: scriptedJump_ = on; break;
    case Action::Run: scriptedRun_ = on; break;
  }
}

void FirstPersonInput::SetScriptedMove(Vector2 value) {
  // Clamping does not remove NaN, so a value that is not finite becomes no movement at all.
  scriptedMove_ = Finite(value) ? Vector2{std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)}
                                : Vector2{};
}

void FirstPersonInput::Sample() {
  TouchJoystick* stick = joystick.Get();
  TouchLookPad* pad = lookPad.Get();
  TouchHoldButton* shootB = shootButton.Get();
  TouchToggle* aimB = aimButton.Get();
  TouchHoldButton* jumpB = jumpButton.Get();
  TouchHoldButton* reloadB = reloadButton.Get();
  TouchHoldButton* runB = runButton.Get();
  // A control that is missing, inactive or disabled contributes nothing.
  auto live = [](Component* c) { return c && c->IsActiveAndEnabled(); };
  // The controls are sampled first so that the values read from them below belong to this frame.
  if (live(stick)) stick->Sample();
  if (live(pad)) pad->Sample();
  if (live(shootB)) shootB->Sample();
  if (live(aimB)) aimB->Sample();
  if (live(jumpB)) jumpB->Sample();
  if (live(reloadB)) reloadB->Sample();
  if (live(runB)) runB->Sample();

  // Mouse buttons and motion count only while the pointer is locked; otherwise they belong to the
  // cursor and the interface.
  const bool locked = Input::pointerLocked();
  const bool keys = !Input::keyboardCaptured();

  // Aim is a toggle: the on-screen toggle, the right mouse button, the left trigger.
  bool toggled = false;
  bool rightDown = Input::GetMouseButtonDown(MouseButton::Right) && locked;
  bool triggerDown = Input::GetControllerAxis(ControllerAxis::LeftTrigger) > 0.5f;
  // Two flips in one frame cancel out, as two separate presses would.
  if (rightDown) toggled = !toggled;
  // The trigger is analogue, so its press is detected by comparing with the previous sampling;
  // holding it past 0.5 flips aim once.
  if (triggerDown && !leftTriggerWasDown_) toggled = !toggled;
  leftTriggerWasDown_ = triggerDown;
  // With a live toggle, its state is the source of truth and already includes a tap made this
  // frame. Without one, aim_ keeps the state itself.
  if (live(aimB)) {
    if (toggled) aimB->isOn = !aimB->isOn;
    aim_ = aimB->isOn;
  } else if (toggled) {
    aim_ = !aim_;
  }

  shoot_ = scriptedShoot_ || (live(shootB) && shootB->held()) || (locked && Input::GetMouseButton(MouseButton::Left)) ||
           Input::GetControllerAxis(ControllerAxis::RightTrigger) > 0.5f;
  jump_ = scriptedJump_ || (live(jumpB) && jumpB->held()) || (keys && Input::GetKey(Key::Space)) ||
          Input::GetControllerButton(ControllerButton::South);
  reload_ = reloadPulse_ || (live(reloadB) && reloadB->releasedThisFrame()) || (keys && Input::GetKeyUp(Key::R));
  // Cleared after it is read, so one pulse gives exactly one frame of reload.
  reloadPulse_ = false;
  run_ = scriptedRun_ || (live(runB) && runB->held()) || (keys && (Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift))) || Input::GetControllerButton(ControllerButton::LeftStick);

  Vector2 moveSum = scriptedMove_;
  if (live(stick)) moveSum += stick->value();
  if (keys)
    moveSum += Vector2{(Input::GetKey(Key::D) ? 1.0f : 0.0f) - (Input::GetKey(Key::A) ? 1.0f : 0.0f),
                       (Input::GetKey(Key::W) ? 1.0f : 0.0f) - (Input::GetKey(Key::S) ? 1.0f : 0.0f)};
  // The stick's Y is negated because move uses positive y for forward.
  moveSum += Vector2{Input::GetControllerAxis(ControllerAxis::LeftX), -Input::GetControllerAxis(ControllerAxis::LeftY)};
  // Limiting the sum keeps W plus a full stick at a length of 1, not 2.
  move_ = ClampToUnit(moveSum);

  Vector2 look = scriptedLook_;
  scriptedLook_ = {};
  if (live(pad)) look += pad->drag() * touchLookSensitivity;
  if (locked) look += Input::mouseDelta() * mouseLookSensitivity;
  const float dt = Time::unscaledDeltaTime();
  // Drags and mouse motion are distances already covered this frame, but a stick gives a rate, so
  // it is scaled by time: full deflection at 180 degrees per second turns 3 degrees in 1/60
  // second.
  look += Vector2{Input::GetControllerAxis(ControllerAxis::RightX), -Input::GetControllerAxis(ControllerAxis::RightY)} *
          (controllerLookSpeed * dt);
  look_ = Finite(look) ? look : Vector2{};
  // Kept apart from look_; the camera adds the two together.
  shootDrag_ = live(shootB) ? shootB->drag() * touchLookSensitivity : Vector2{};
}

// Anything still reading this component then sees no input instead of the last sample. The aim
// toggle and the scripted settings survive.
void FirstPersonInput::OnDisable() {
  shoot_ = jump_ = reload_ = run_ = false;
  look_ = shootDrag_ = move_ = {};
}

// Writing aim goes through SetAim, which keeps the on-screen toggle in step.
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
      .Property("run", &FirstPersonInput::run);
}

void KitSystem::OnPointerEvents() {
  // World::Current() is asked for only once a world is known to exist.
  if (!World::HasCurrent()) return;
  for (FirstPersonInput* input : World::Current().FindObjectsOfType<FirstPersonInput>()) input->Sample();
}

}  // namespace platform
