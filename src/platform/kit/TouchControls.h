#pragma once
// On-screen controls of the first-person kit, as interface widgets: a joystick,
// a look pad, hold buttons (shoot, jump, reload, context), and a toggle (aim).
// Each follows the pointer (finger or mouse) that went down on it until that
// pointer is released, so several fingers can move, look and shoot at once.
// The kit samples them at step 2 of the frame (KitSystem), so every update of
// the frame reads the same state.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class UiRect;

/// Follows one pointer that went down on the owning widget.
class PointerCapture {
 public:
  /// Feeds this frame's pointer events; `self` is the widget's object.
  void Update(GameObject& self);
  bool held() const { return pointer_ != None; }
  bool pressedThisFrame() const { return pressed_; }
  bool releasedThisFrame() const { return released_; }
  Vector2 position() const { return position_; }
  Vector2 pressPosition() const { return pressPosition_; }
  /// Movement of the pointer this frame, in pixels.
  Vector2 delta() const { return delta_; }
  void Reset();

 private:
  static constexpr int64_t None = INT64_MIN;
  int64_t pointer_ = None;
  Vector2 position_, pressPosition_, delta_;
  bool pressed_ = false, released_ = false;
};

/// A stick: deflection -1..1 on both axes from the press point's offset.
class TouchJoystick : public Component {
  SKORRIN_COMPONENT(TouchJoystick)
 public:
  /// Canvas units of travel for full deflection.
  float radius = 110;
  Vector2 value() const { return value_; }
  bool held() const { return capture_.held(); }
  void Sample();
  void OnDisable() override;
  static void Reflect(Reflector<TouchJoystick>& r);

 private:
  PointerCapture capture_;
  Vector2 value_;
};

/// A pad whose drag turns the view: the drag of this frame, in canvas units.
class TouchLookPad : public Component {
  SKORRIN_COMPONENT(TouchLookPad)
 public:
  Vector2 drag() const { return drag_; }
  void Sample();
  void OnDisable() override;
  static void Reflect(Reflector<TouchLookPad>& r);

 private:
  PointerCapture capture_;
  Vector2 drag_;
};

/// A button held by a pointer; the shoot button also reports its drag.
class TouchHoldButton : public Component {
  SKORRIN_COMPONENT(TouchHoldButton)
 public:
  bool held() const { return capture_.held() || forced_; }
  bool releasedThisFrame() const { return released_; }
  bool pressedThisFrame() const { return pressed_; }
  /// Drag this frame in canvas units.
  Vector2 drag() const { return drag_; }
  /// Held from code (the console's `input` command, keyboard mapping).
  void SetForced(bool held);
  void Sample();
  void OnDisable() override;
  static void Reflect(Reflector<TouchHoldButton>& r);

 private:
  PointerCapture capture_;
  Vector2 drag_;
  bool forced_ = false, forcedBefore_ = false, wasHeld_ = false;
  bool released_ = false, pressed_ = false;
};

/// A button that flips a state each time it is clicked (aim).
class TouchToggle : public Component {
  SKORRIN_COMPONENT(TouchToggle)
 public:
  bool isOn = false;
  void Sample();
  void OnDisable() override;
  static void Reflect(Reflector<TouchToggle>& r);

 private:
  PointerCapture capture_;
};

}  // namespace platform
