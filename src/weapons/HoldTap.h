#pragma once
// A press-and-hold flag for an interface button: `longTap` is true while the
// button is pressed (the plank places read the one on "NailButton").

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

namespace game {

class HoldTap : public platform::Component {
  SKORRIN_COMPONENT(HoldTap)
 public:
  bool longTap = false;
  void OnPointerDownButton() { longTap = true; }
  void OnPointerUpButton() { longTap = false; }
  /// The button's pointer down and up, read from the Button on the same object.
  void OnUpdate() override;
  static void Reflect(platform::Reflector<HoldTap>& r) {
    r.Field("longTap", &HoldTap::longTap)
        .Op("OnPointerDownButton", &HoldTap::OnPointerDownButton)
        .Op("OnPointerUpButton", &HoldTap::OnPointerUpButton);
  }

 private:
  bool wasPressed_ = false;
};

/// Turns its object about its local up axis, `rotationSpeed` degrees per second.
class RotateCameraScript : public platform::Component {
  SKORRIN_COMPONENT(RotateCameraScript)
 public:
  float rotationSpeed = 0;
  void OnUpdate() override;
  static void Reflect(platform::Reflector<RotateCameraScript>& r) {
    r.Field("rotationSpeed", &RotateCameraScript::rotationSpeed);
  }
};

}  // namespace game
