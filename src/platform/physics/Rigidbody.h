#pragma once
// A rigid body: the colliders on its object and below it (down to the next
// body) move as one. A dynamic body is simulated and writes its transform back
// after every physics step; a kinematic body follows its transform and pushes
// dynamic bodies without being pushed. Moving the transform of a dynamic body
// teleports it. A kinematic body without shapes stays out of the simulation
// (and its joints wait) until it gets a shape or is let go.
//
// The public fields take effect at the next physics step. Forces added outside
// a step accumulate and apply at the next step. A non-finite vector is refused
// with a log line.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace platform {

class Rigidbody : public Component {
  SKORRIN_COMPONENT(Rigidbody)
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;

  void OnEnable() override;
  void OnDisable() override;

  Vector3 velocity() const { return velocity_; }
  void SetVelocity(Vector3 velocity);
  /// Radians per second about each world axis.
  Vector3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vector3 angularVelocity);

  /// The body's placement (its object's transform).
  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  void MovePosition(Vector3 position) { SetPosition(position); }
  void MoveRotation(Quaternion rotation) { SetRotation(rotation); }

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// Pushes away from `centre` lowered by `upwardsModifier` metres, with a strength
  /// that falls linearly from `force` at the centre to zero at `radius` (a radius of
  /// 0 reaches everywhere at full strength). Beyond the radius nothing happens.
  void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const { return sleeping_; }
  void Sleep();
  void WakeUp();

  static void Reflect(Reflector<Rigidbody>& r);

  // Engine bookkeeping, read and written by the physics system.
  uint32_t physicsHandle = 0;
  Vector3 pendingForce;          // newtons for the next step
  Vector3 pendingImpulse;        // newton-seconds for the next step
  Vector3 pendingTorque;
  Vector3 pendingAngularImpulse;
  bool velocityDirty = false;    // set by SetVelocity / SetAngularVelocity
  int sleepRequest = 0;          // 1 sleep, 2 wake
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool sleeping_ = false;
};

}  // namespace platform
