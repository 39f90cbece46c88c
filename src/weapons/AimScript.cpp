/*
 * Eases a weapon holder between two poses and lets it lag behind the player's look movement. Each
 * update moves position, field of view and rotation a fraction of the way from their current
 * values to the target, so switching aim midway continues from where the weapon is. OnEnable must
 * have found the input first, or the update does nothing.
 */
#include "weapons/AimScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/render/Camera.h"

namespace game {

using namespace platform;

void AimScript::OnEnable() {
  // The scene search runs once, even if the object is enabled again for each weapon change.
  if (found_) return;
  found_ = true;
  if (!playerInput) playerInput = Ref<FirstPersonInput>(FindObjectOfType<FirstPersonInput>());
  if (!playerCamera) playerCamera = Ref<FirstPersonCameraLook>(FindObjectOfType<FirstPersonCameraLook>());
}

void AimScript::OnUpdate() {
  FirstPersonInput* input = playerInput.Get();
  if (!input) return;
  const float dt = Time::deltaTime();
  Transform& t = transform();
  Camera* camera = gunCamera.Get();
  const bool aimed = input->aim() && !isMelee;
  if (aimed) {
    // With moveSpeed 15 and a 0.02 s frame this covers 30 % of the remaining distance, so the
    // motion slows as it arrives.
    t.SetLocalPosition(Vector3::Lerp(t.localPosition(), zoomPosition, dt * moveSpeed));
    if (camera) camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, zoomFov, fovSpeed * dt);
    // Plays once per aim; releasing the aim arms it again.
    if (!soundHasPlayed) {
      if (AudioSource* sound = aimSound.Get()) sound->Play();
      soundHasPlayed = true;
    }
  } else {
    t.SetLocalPosition(Vector3::Lerp(t.localPosition(), defaultPosition, dt * moveSpeed));
    if (camera) camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, defaultFov, fovSpeed * dt);
    soundHasPlayed = false;
  }

  const Vector2 look = input->lookInput();
  const Vector2 drag = input->shootDrag();
  mouseX = look.x + drag.x;
  mouseY = look.y + drag.y;
  const float smoothing = playerCamera ? playerCamera->smoothing : 18.0f;
  lookAt = Vector2::Lerp(lookAt, {mouseX, mouseY}, smoothing * dt);
  rotationSpeed = Quaternion::Euler(-lookAt.y, lookAt.x, 0);
  // Aiming halves the sway rate: 6.5 gives 1.625 instead of 3.25.
  aimSpeedF = aimSpeed * (aimed ? 0.25f : 0.5f);
  t.SetLocalRotation(Quaternion::Slerp(t.localRotation(), rotationSpeed, aimSpeedF * dt));
}

void AimScript::Reflect(Reflector<AimScript>& r) {
  r.Field("isMelee", &AimScript::isMelee)
      .Field("aimSpeed", &AimScript::aimSpeed)
      .Field("moveSpeed", &AimScript::moveSpeed)
      .Field("defaultPosition", &AimScript::defaultPosition)
      .Field("zoomPosition", &AimScript::zoomPosition)
      .Field("gunCamera", &AimScript::gunCamera)
      .Field("fovSpeed", &AimScript::fovSpeed)
      .Field("zoomFov", &AimScript::zoomFov)
      .Field("defaultFov", &AimScript::defaultFov)
      .Field("aimSound", &AimScript::aimSound)
      .Field("soundHasPlayed", &AimScript::soundHasPlayed)
      .Field("lookAt", &AimScript::lookAt)
      .Field("aimSpeedF", &AimScript::aimSpeedF);
}

}  // namespace game
