#pragma once
// The first-person kit's body and view: `FirstPersonController` walks, runs,
// jumps and falls with the character capsule on its own object;
// `FirstPersonCameraLook` (on the camera, a child of the player) turns the
// body about the vertical axis and tilts the camera, smoothing the look input.
// Both read `FirstPersonInput` and ignore movement and look while the
// controller's control flag is off.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class CharacterController;
class FirstPersonInput;

class FirstPersonController : public Component {
  SKORRIN_COMPONENT(FirstPersonController)
 public:
  float walkSpeed = 4.0f;   // metres per second
  float runSpeed = 6.5f;
  float jumpSpeed = 4.6f;   // upward speed at take-off
  float gravity = 18.0f;    // metres per second squared

  /// While false the controller ignores movement and look input (panels, fades).
  bool canControl() const { return canControl_; }
  void SetControl(bool on) { canControl_ = on; }
  /// True while the player runs (moving forward with run held).
  bool isRunning() const { return running_; }
  bool isGrounded() const;
  Vector3 velocity() const { return velocity_; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(Reflector<FirstPersonController>& r);

 private:
  Ref<CharacterController> capsule_;
  Ref<FirstPersonInput> input_;
  bool canControl_ = true;
  bool running_ = false;
  bool jumpHeld_ = false;
  Vector3 velocity_;
};

class FirstPersonCameraLook : public Component {
  SKORRIN_COMPONENT(FirstPersonCameraLook)
 public:
  /// How fast the view follows the look input (per second); the kit's smoothing value.
  float smoothing = 18.0f;
  float minimumPitch = -80.0f;
  float maximumPitch = 80.0f;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  /// Faces a direction at once (teleports, `goto`, `aim_at`).
  void LookAt(Vector3 worldDirection);

  void OnStart() override;
  void OnUpdate() override;
  static void Reflect(Reflector<FirstPersonCameraLook>& r);

 private:
  FirstPersonController* Controller() const;
  FirstPersonInput* Input() const;
  float targetYaw_ = 0, targetPitch_ = 0, yaw_ = 0, pitch_ = 0;
  Quaternion lastBodyRotation_;
};

}  // namespace platform

namespace platform {

/// Desktop look: a click into the view anywhere but on a button locks the
/// pointer for mouse look (while the player has control); Esc (or losing
/// focus) lets it go. Does nothing with touches.
class PointerLockToggle : public Component {
  SKORRIN_COMPONENT(PointerLockToggle)
 public:
  void OnUpdate() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  static void Reflect(Reflector<PointerLockToggle>&) {}
};

}  // namespace platform
