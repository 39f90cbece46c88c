#pragma once
// The aimed view and the weapon sway, on the object that holds a weapon
// model: moves its local position between the hip and the aim positions,
// the items camera's field of view between the two angles, and tilts it by
// the smoothed look movement of the frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
class Camera;
class FirstPersonCameraLook;
class FirstPersonInput;
}  // namespace platform

namespace game {

class AimScript : public platform::Component {
  SKORRIN_COMPONENT(AimScript)
 public:
  float mouseX = 0, mouseY = 0;
  platform::Quaternion rotationSpeed;  // target sway rotation of this frame
  bool isMelee = false;
  float aimSpeed = 6.5f;
  float moveSpeed = 15;
  platform::Vector3 defaultPosition;
  platform::Vector3 zoomPosition;
  platform::Ref<platform::Camera> gunCamera;
  float fovSpeed = 15;
  float zoomFov = 30;
  float defaultFov = 60;
  platform::Ref<platform::AudioSource> aimSound;
  bool soundHasPlayed = false;
  platform::Ref<platform::FirstPersonInput> playerInput;
  platform::Ref<platform::FirstPersonCameraLook> playerCamera;
  platform::Vector2 lookAt;
  float aimSpeedF = 0;

  void OnEnable() override;
  void OnUpdate() override;
  static void Reflect(platform::Reflector<AimScript>& r);

 private:
  bool found_ = false;
};

}  // namespace game
