/*
 * Turns the frame's pointer events into the state of on-screen controls. Each control owns a
 * PointerCapture that locks on to one pointer pressed on it, and its Sample updates the capture
 * and derives the control's value. Sample should run once per frame, because pressed, released and
 * delta describe only the latest Update.
 */
#include "platform/kit/TouchControls.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// The object itself counts too, so a hit on the control or on any graphic nested in it is
// accepted.
bool IsWithin(const GameObject& object, const GameObject& ancestor) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

// One enabled, non-interactable CanvasGroup on the object or any ancestor is enough to refuse.
// Only new presses are checked; a pointer already captured is still followed.
bool GroupsAllow(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable) return false;
  return true;
}

// At a scale of 2, ten pixels of drag become five canvas units.
float UnitsPerPixel() {
  UiSystem* ui = UiSystem::Current();
  return ui ? 1.0f / ui->scale() : 1.0f;
}

}  // namespace

void PointerCapture::Update(GameObject& self) {
  pressed_ = released_ = false;
  delta_ = {};
  UiSystem* ui = UiSystem::Current();
  for (const PointerEvent& e : Input::PointerEvents()) {
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        // While one pointer is held, a second finger on the same control is ignored.
        if (pointer_ == None && ui && GroupsAllow(self))
          if (Graphic* hit = ui->HitTest(e.position); hit && IsWithin(hit->gameObject(), self)) {
            pointer_ = e.pointerId;
            position_ = pressPosition_ = e.position;
            pressed_ = true;
          }
        break;
      case PointerEvent::Kind::Move:
        if (e.pointerId == pointer_) {
          // Adds up all moves of the frame: 10 to 14 to 20 gives 10.
          delta_ += e.position - position_;
          position_ = e.position;
        }
        break;
      case PointerEvent::Kind::Up:
        // A tap that begins and ends within one frame leaves pressed and released both true while
        // held() is false.
        if (e.pointerId == pointer_) {
          delta_ += e.position - position_;
          position_ = e.position;
          pointer_ = None;
          released_ = true;
        }
        break;
    }
  }
}

void PointerCapture::Reset() {
  released_ = pointer_ != None;
  pointer_ = None;
  pressed_ = false;
  delta_ = {};
}

// --- joystick ----------------------------------------------------------------------------

void TouchJoystick::Sample() {
  capture_.Update(gameObject());
  if (!capture_.held()) {
    value_ = {};
    return;
  }
  Vector2 offset = (capture_.position() - capture_.pressPosition()) * UnitsPerPixel();
  // The floor of 1 keeps a zero or negative radius from breaking the division.
  float r = radius > 1 ? radius : 1;
  value_ = offset / r;
  float length = std::sqrt(value_.x * value_.x + value_.y * value_.y);
  // Limits the length but keeps the direction: an offset of (165, 220) at radius 110 gives (1.5,
  // 2), of length 2.5, and ends as (0.6, 0.8).
  if (length > 1) value_ = value_ / length;
}

void TouchJoystick::OnDisable() {
  capture_.Reset();
  value_ = {};
}

void TouchJoystick::Reflect(Reflector<TouchJoystick>& r) {
  r.Field("radius", &TouchJoystick::radius)
      .Property("value", &TouchJoystick::value)
      .Property("held", &TouchJoystick::held);
}

// --- look pad ----------------------------------------------------------------------------

void TouchLookPad::Sample() {
  capture_.Update(gameObject());
  drag_ = capture_.delta() * UnitsPerPixel();
}

void TouchLookPad::OnDisable() {
  capture_.Reset();
  drag_ = {};
}

void TouchLookPad::Reflect(Reflector<TouchLookPad>& r) { r.Property("drag", &TouchLookPad::drag); }

// --- hold button -------------------------------------------------------------------------

void TouchHoldButton::SetForced(bool held) { forced_ = held; }

void TouchHoldButton::Sample() {
  capture_.Update(gameObject());
  drag_ = capture_.delta() * UnitsPerPixel();
  // Edges come from held(), which joins finger and forced state, so passing from one to the other
  // without a gap reports neither press nor release.
  bool nowHeld = held();
  pressed_ = nowHeld && !wasHeld_;
  released_ = !nowHeld && wasHeld_;
  wasHeld_ = nowHeld;
}

void TouchHoldButton::OnDisable() {
  capture_.Reset();
  forced_ = false;
  // Cleared as well, so that a button disabled while held reports no release at its next Sample.
  wasHeld_ = false;
  pressed_ = released_ = false;
  drag_ = {};
}

void TouchHoldButton::Reflect(Reflector<TouchHoldButton>& r) {
  r.Property("held", &TouchHoldButton::held).Op("SetForced", &TouchHoldButton::SetForced);
}

// --- toggle ------------------------------------------------------------------------------

void TouchToggle::Sample() {
  capture_.Update(gameObject());
  // Flips on the press, not on the release.
  if (capture_.pressedThisFrame()) isOn = !isOn;
}

// isOn is left alone, so the toggle keeps its state while disabled.
void TouchToggle::OnDisable() { capture_.Reset(); }

void TouchToggle::Reflect(Reflector<TouchToggle>& r) { r.Field("isOn", &TouchToggle::isOn); }

}  // namespace platform
