/*
 * Turns the sampled FirstPersonInput into motion and view. The controller converts move, run and
 * jump into a velocity and hands it to the capsule, walking along the axes of its own transform.
 * The camera look adds up look input into target angles, eases the current angles towards them,
 * and puts yaw on the parent and pitch on the camera, so turning the view also turns the walking
 * direction when that parent carries the controller. PointerLockToggle decides when the mouse
 * belongs to the view and when to the interface.
 */
#include "platform/kit/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"

namespace platform {

namespace {

// Returns the first component of type T or derived from it, passing over those already marked;
// null when there is none.
template <class T>
T* Own(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsMarked()) return t;
  return nullptr;
}

// The object itself is tried first, then each parent up to the root, so the nearest match wins.
template <class T>
T* OwnOrAncestor(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (T* found = Own<T>(t->gameObject())) return found;
  return nullptr;
}

// fmod keeps the sign of its argument, hence the correction: 725 gives 5, and -90 gives 270.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

}  // namespace

// --- controller --------------------------------------------------------------------------

void FirstPersonController::OnCreate() {
  // Both are looked up once, so the capsule and the input must already be on the object when this
  // runs.
  capsule_ = Ref<CharacterController>(Own<CharacterController>(gameObject()));
  input_ = Ref<FirstPersonInput>(Own<FirstPersonInput>(gameObject()));
}

void FirstPersonController::OnEnable() {
  if (CharacterController* c = capsule_.Get()) c->SetEnabled(true);
}

void FirstPersonController::OnDisable() {
  if (CharacterController* c = capsule_.Get()) c->SetEnabled(false);
  // Cleared so that an interrupted fall or jump does not carry on when the controller is enabled
  // again.
  velocity_ = {};
  running_ = false;
}

bool FirstPersonController::isGrounded() const {
  const CharacterController* c = capsule_.Get();
  return c && c->isGrounded();
}

void FirstPersonController::OnUpdate() {
  CharacterController* capsule = capsule_.Get();
  if (!capsule || !capsule->enabled()) return;
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  const FirstPersonInput* input = input_.Get();
  // Without control the input reads as zero but the rest still runs, so a player in the air keeps
  // falling.
  Vector2 move = canControl_ && input ? input->move() : Vector2{};
  bool wantsJump = canControl_ && input && input->jump();
  // Needs a clear forward part: sideways or backward movement stays at walking speed even with run
  // held.
  running_ = canControl_ && input && input->run() && move.y > 0.1f;

  // Walk in the plane the body faces.
  Vector3 forward = transform().forward();
  forward.y = 0;
  Vector3 right = transform().right();
  right.y = 0;
  // A body facing straight up or down leaves nothing in the plane to normalize, so a fixed axis
  // stands in.
  forward = forward.SqrMagnitude() > 0 ? forward.Normalized() : Vector3::Forward();
  right = right.SqrMagnitude() > 0 ? right.Normalized() : Vector3::Right();
  const float speed = running_ ? runSpeed : walkSpeed;
  Vector3 horizontal = (right * move.x + forward * move.y) * speed;

  if (capsule->isGrounded()) {
    velocity_.y = -1.0f;  // keeps the capsule pressed to the floor and down slopes
    // Jumps on a fresh press only. With the default jumpSpeed 4.6 and gravity 18 the rise is about
    // 4.6² / 36, or 0.6 metres.
    if (wantsJump && !jumpHeld_) velocity_.y = jumpSpeed;
  } else {
    velocity_.y -= gravity * dt;
  }
  // Also recorded in the air, so a button held through the landing does not jump again until it is
  // let go.
  jumpHeld_ = wantsJump;
  velocity_.x = horizontal.x;
  velocity_.z = horizontal.z;
  int flags = capsule->Move(velocity_ * dt);
  // Hitting a ceiling ends the rise at once; otherwise the capsule would hang there until gravity
  // had used up the speed.
  if ((flags & CollisionAbove) && velocity_.y > 0) velocity_.y = 0;
}

void FirstPersonController::Reflect(Reflector<FirstPersonController>& r) {
  r.Field("walkSpeed", &FirstPersonController::walkSpeed)
      .Field("runSpeed", &FirstPersonController::runSpeed)
      .Field("jumpSpeed", &FirstPersonController::jumpSpeed)
      .Field("gravity", &FirstPersonController::gravity)
      .Property("canControl", &FirstPersonController::canControl, &FirstPersonController::SetControl)
      .Property("isRunning", &FirstPersonController::isRunning)
      .Property("isGrounded", &FirstPersonController::isGrounded)
      .Property("velocity", &FirstPersonController::velocity);
}

// --- camera look -------------------------------------------------------------------------

FirstPersonController* FirstPersonCameraLook::Controller() const { return OwnOrAncestor<FirstPersonController>(gameObject()); }
FirstPersonInput* FirstPersonCameraLook::Input() const { return OwnOrAncestor<FirstPersonInput>(gameObject()); }

void FirstPersonCameraLook::OnStart() {
  Transform* body = transform().parent();
  targetYaw_ = yaw_ = body ? body->eulerAngles().y : transform().eulerAngles().y;
  float pitch = transform().localEulerAngles().x;
  // Brings the angle into a signed range that fits the pitch limits: 350 becomes -10.
  targetPitch_ = pitch_ = pitch > 180 ? pitch - 360 : pitch;
  if (body) lastBodyRotation_ = body->rotation();
}

void FirstPersonCameraLook::LookAt(Vector3 direction) {
  // The second test also catches NaN, which passes the first.
  if (direction.SqrMagnitude() <= 0 || !std::isfinite(direction.SqrMagnitude())) return;
  Vector3 d = direction.Normalized();
  // Yaw 0 faces +z and 90 faces +x. Pitch is negative upwards, so a direction rising 30 degrees
  // gives -30. Setting target and current angles together skips the easing.
  targetYaw_ = yaw_ = WrapDegrees(std::atan2(d.x, d.z) * 57.2957795f);
  targetPitch_ = pitch_ = std::clamp(-std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.2957795f, minimumPitch, maximumPitch);
  if (Transform* body = transform().parent()) {
    body->SetRotation(Quaternion::Euler({0, yaw_, 0}));
    // Read back from the transform so that OnUpdate compares like with like and does not take this
    // turn for someone else's.
    lastBodyRotation_ = body->rotation();
  }
  transform().SetLocalRotation(Quaternion::Euler({pitch_, 0, 0}));
}

void FirstPersonCameraLook::OnUpdate() {
  Transform* body = transform().parent();
  // Someone else turned the body (a teleport, `goto`): take that as the new heading.
  if (body && !(body->rotation() == lastBodyRotation_)) targetYaw_ = yaw_ = body->eulerAngles().y;

  const FirstPersonController* controller = Controller();
  const FirstPersonInput* input = Input();
  if (input && (!controller || controller->canControl())) {
    Vector2 look = input->lookInput() + input->shootDrag();
    targetYaw_ += look.x;
    // Positive look.y lowers the pitch, which tilts the view up. Clamping the target keeps surplus
    // motion from piling up beyond the limit.
    targetPitch_ = std::clamp(targetPitch_ - look.y, minimumPitch, maximumPitch);
  }
  // Unscaled time, so the easing does not depend on the game's time scale.
  const float dt = Time::unscaledDeltaTime();
  // On a desktop the view follows the mouse count for count unless the
  // player asked for smoothing; fingers on a glass keep the kit's easing.
  const PlayerOptions& options = PlayerOptions::Current();
  const bool eased = options.mouseSmoothing || platform::Input::platform() != RuntimePlatform::Desktop;
  // The share of the remaining angle covered this frame: smoothing 18 at 60 frames per second
  // gives 0.3. The clamp stops a long frame from overshooting the target.
  const float t = eased ? std::clamp(smoothing * dt, 0.0f, 1.0f) : 1.0f;
  // Yaw is not wrapped here, so turning past 360 goes on smoothly instead of easing back the long
  // way round.
  yaw_ += (targetYaw_ - yaw_) * t;
  pitch_ += (targetPitch_ - pitch_) * t;
  if (body) {
    body->SetRotation(Quaternion::Euler({0, yaw_, 0}));
    lastBodyRotation_ = body->rotation();
    transform().SetLocalRotation(Quaternion::Euler({pitch_, 0, 0}));
  } else {
    transform().SetRotation(Quaternion::Euler({pitch_, yaw_, 0}));
  }
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = options.fieldOfView;
}

void FirstPersonCameraLook::Reflect(Reflector<FirstPersonCameraLook>& r) {
  r.Field("smoothing", &FirstPersonCameraLook::smoothing)
      .Property("yaw", &FirstPersonCameraLook::yaw)
      .Property("pitch", &FirstPersonCameraLook::pitch)
      .Op("LookAt", &FirstPersonCameraLook::LookAt);
}

}  // namespace platform

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace platform {

// While locked, only Esc is looked at; while free, a left press must pass each check below before
// it locks. Captured keyboard input stops both, so an Esc that closes the console does not also
// free the pointer.
void PointerLockToggle::OnUpdate() {
  if (Input::keyboardCaptured()) return;
  if (Input::pointerLocked()) {
    if (Input::GetKeyDown(Key::Escape)) Input::SetPointerLocked(false);
    return;
  }
  if (!Input::GetMouseButtonDown(MouseButton::Left) || Input::touchCount() > 0) return;
  // No lock while the player has no control (a panel is open, a fade runs).
  if (const FirstPersonController* body = GetComponent<FirstPersonController>(); body && !body->canControl()) return;
  // Anywhere but on a shown button (a backdrop or a label does not keep the pointer free).
  UiSystem* ui = UiSystem::Current();
  if (ui && ui->ButtonAt(Input::mousePosition())) return;
  Input::SetPointerLocked(true);
}

// Nothing else here would free the pointer once this component stops updating.
void PointerLockToggle::OnDisable() { Input::SetPointerLocked(false); }
void PointerLockToggle::OnApplicationFocus(bool focused) {
  if (!focused) Input::SetPointerLocked(false);
}

}  // namespace platform
