/*
 * Each update compares the button's pressed state with the previous one, so a long hold yields one
 * down and one up call; the camera turn is scaled by frame time.
 */
#include "weapons/HoldTap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

using namespace platform;

void HoldTap::OnUpdate() {
  const Button* button = GetComponent<Button>();
  if (!button) return;
  const bool pressed = button->isPressed();
  if (pressed && !wasPressed_) OnPointerDownButton();
  if (!pressed && wasPressed_) OnPointerUpButton();
  wasPressed_ = pressed;
}

void RotateCameraScript::OnUpdate() {
  Transform& t = transform();
  t.SetLocalRotation(t.localRotation() * Quaternion::AngleAxis(rotationSpeed * Time::deltaTime(), Vector3::Up()));
}

}  // namespace game
