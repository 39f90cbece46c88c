#pragma once
// Dims the labels of a button while it cannot be pressed, so a shop row shows
// at a glance which of its buttons act: a button tints only its own face, and
// its label would otherwise stay as bright as an active one.

#include "platform/core/Component.h"

namespace content {

class ButtonShade : public platform::Component {
  SKORRIN_COMPONENT(ButtonShade)
 public:
  /// Alpha of the labels while the button is not interactable.
  float dimmed = 0.35f;

  void OnLateUpdate() override;
  static void Reflect(platform::Reflector<ButtonShade>& r);

 private:
  bool shaded_ = false;
};

}  // namespace content
