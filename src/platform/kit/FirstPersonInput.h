#pragma once
// The first-person kit's input: one place where the on-screen controls, the
// keyboard and mouse, a game controller and the console's scripted input meet.
// The game reads only this component.
//
// Desktop: the actions of the key map (KeyMap: WASD move, left button shoot,
// right button toggles aim, R reload on release, Space jump, Shift run) and
// mouse look while the pointer is locked. The touch controls show and take
// input only while the last input was a touch. A game
// controller: left stick move, right stick look, right trigger shoot, left
// trigger toggles aim, West reloads, South jumps, left stick click runs.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/kit/TouchControls.h"

namespace platform {

class FirstPersonInput : public Component {
  SKORRIN_COMPONENT(FirstPersonInput)
 public:
  // The on-screen controls (any may be missing).
  Ref<TouchJoystick> joystick;
  Ref<TouchLookPad> lookPad;
  Ref<TouchHoldButton> shootButton;
  Ref<TouchToggle> aimButton;
  Ref<TouchHoldButton> jumpButton;
  Ref<TouchHoldButton> reloadButton;
  Ref<TouchHoldButton> runButton;

  /// Degrees of view per canvas unit of pad drag, per pixel of mouse motion,
  /// and per second of full right-stick deflection.
  float touchLookSensitivity = 0.25f;
  float mouseLookSensitivity = 0.12f;
  float controllerLookSpeed = 180;

  // --- the facilities the game relies on -------------------------------------------
  bool shoot() const { return shoot_; }
  bool aim() const { return aim_; }
  /// Switches the aim toggle from code.
  void SetAim(bool on);
  bool jump() const { return jump_; }
  /// True in the frame in which the reload button is released.
  bool reload() const { return reload_; }
  /// The look drag of this frame (degrees: x turns, y pitches).
  Vector2 lookInput() const { return look_; }
  /// The drag made on the shoot button this frame (degrees), which also turns the view.
  Vector2 shootDrag() const { return shootDrag_; }
  /// Movement, -1..1 on each axis (x right, y forward).
  Vector2 move() const { return move_; }
  bool run() const { return run_; }
  /// The on-screen controls are shown (the last input was a touch).
  bool touchControlsShown() const { return touchControlsShown_; }

  // --- scripted input (the console) -----------------------------------------------
  enum class Action { Shoot, Aim, Jump, Run };
  void SetScripted(Action action, bool on);
  /// Reload once: true at the next frame's sampling only.
  void PulseReload() { reloadPulse_ = true; }
  void SetScriptedMove(Vector2 value);
  /// Look by (dx, dy) degrees in the next frame.
  void AddScriptedLook(Vector2 degrees) { scriptedLook_ += degrees; }

  /// Reads every source; KitSystem calls it at step 2 of the frame.
  void Sample();
  void OnDisable() override;

  static void Reflect(Reflector<FirstPersonInput>& r);

 private:
  bool shoot_ = false, aim_ = false, jump_ = false, reload_ = false, run_ = false;
  Vector2 look_, shootDrag_, move_;
  bool scriptedShoot_ = false, scriptedJump_ = false, scriptedRun_ = false, reloadPulse_ = false;
  Vector2 scriptedMove_, scriptedLook_;
  bool leftTriggerWasDown_ = false;
  bool aimHeldBefore_ = false;
  bool fireBeforeLock_ = false;
  bool touchControlsShown_ = false, controlsApplied_ = false;

  void ShowTouchControls(bool shown);
};

/// Samples the kit's input at step 2 of the frame, before any update reads it.
class KitSystem final : public EngineSystem {
 public:
  void OnPointerEvents() override;
};

}  // namespace platform
