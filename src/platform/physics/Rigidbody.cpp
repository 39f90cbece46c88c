/*
 * Turns calls on a body into state for the physics system to pick up; no simulation runs here.
 * Velocities are stored with a dirty flag, forces and torques are summed into pending fields, and
 * sleeping or waking becomes a request number. Placement is written to the transform and then
 * passed straight to the system. Input that guard::Accept refuses leaves the body unchanged.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Guard.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform {

void Rigidbody::OnEnable() { PhysicsSystem::Of(gameObject().world()).Add(*this); }

void Rigidbody::OnDisable() {
  // Find rather than Of, so that a body being disabled never adds a system to its world just to
  // leave it.
  if (PhysicsSystem* system = PhysicsSystem::Find(gameObject().world())) system->Remove(*this);
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (!guard::Accept("Rigidbody.velocity", velocity)) return;
  velocity_ = velocity;
  // One flag covers both velocities, so setting either marks the pair as changed.
  velocityDirty = true;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
  if (!guard::Accept("Rigidbody.angularVelocity", angularVelocity)) return;
  angularVelocity_ = angularVelocity;
  velocityDirty = true;
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::SetPosition(Vector3 position) {
  if (!guard::Accept("Rigidbody.SetPosition", position)) return;
  transform().SetPosition(position);
  // The transform is written first, so it holds the new position even when the world has no
  // physics system. The null rotation marks that half of the placement as not given.
  if (PhysicsSystem* system = PhysicsSystem::Find(gameObject().world())) system->SetBodyPlacement(*this, &position, nullptr);
}

void Rigidbody::SetRotation(Quaternion rotation) {
  if (!guard::Accept("Rigidbody.SetRotation", rotation)) return;
  transform().SetRotation(rotation);
  if (PhysicsSystem* system = PhysicsSystem::Find(gameObject().world())) system->SetBodyPlacement(*this, nullptr, &rotation);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!guard::Accept("Rigidbody.AddForce", force)) return;
  switch (mode) {
    case ForceMode::Force: pendingForce += force; break;
    // Mass is applied at the time of the call, so a later change of mass does not rescale what is
    // already pending. With mass 2, an acceleration of 3 adds 6 to the pending force.
    case ForceMode::Acceleration: pendingForce += force * mass; break;
    case ForceMode::Impulse: pendingImpulse += force; break;
    case ForceMode::VelocityChange: pendingImpulse += force * mass; break;
  }
  // Replaces a Sleep() requested earlier, since the last request wins.
  sleepRequest = 2;
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!guard::Accept("Rigidbody.AddTorque", torque)) return;
  // Acceleration and velocity-change torques scale by the mass as a stand-in for
  // the inertia; the solver divides by the real inertia.
  switch (mode) {
    case ForceMode::Force: pendingTorque += torque; break;
    case ForceMode::Acceleration: pendingTorque += torque * mass; break;
    case ForceMode::Impulse: pendingAngularImpulse += torque; break;
    case ForceMode::VelocityChange: pendingAngularImpulse += torque * mass; break;
  }
  sleepRequest = 2;
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!guard::Accept("Rigidbody.AddExplosionForce", force, centre, radius, upwardsModifier)) return;
  const Vector3 bodyPosition = position();
  const float distance = Vector3::Distance(bodyPosition, centre);
  float falloff = 1.0f;
  // A radius of zero or less skips the falloff. Otherwise, with force 100, radius 10 and distance
  // 4, the falloff is 0.6 and the push is 60. Distance is measured to the real centre, not the
  // lowered one.
  if (radius > 0) {
    if (distance >= radius) return;
    falloff = 1.0f - distance / radius;
  }
  // The push comes from below the centre, which lifts bodies near it.
  Vector3 direction = (bodyPosition - (centre - Vector3::Up() * upwardsModifier)).Normalized();
  // A body exactly at the lowered centre has no direction to be pushed in, so it goes straight up.
  if (direction == Vector3::Zero()) direction = Vector3::Up();
  AddForce(direction * (force * falloff), mode);
}

// Only records the request; IsSleeping() reads sleeping_, which is not changed here.
void Rigidbody::Sleep() { sleepRequest = 1; }
void Rigidbody::WakeUp() { sleepRequest = 2; }

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
  // Velocities and position go through their setters, so reflected writes get the same guard and
  // bookkeeping as direct calls. Sleeping has no setter and is changed through the two operations.
  r.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
      .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
      .Property("position", &Rigidbody::position, &Rigidbody::SetPosition)
      .Property("sleeping", &Rigidbody::IsSleeping)
      .Op("Sleep", &Rigidbody::Sleep)
      .Op("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace platform
