/*
 * Describes the character as an upright capsule and hands its moves to the world's physics system,
 * which does the collision work and writes back the grounded state, velocity and flags.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Guard.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform {

ColliderShape CharacterController::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  // Index 1 is the y axis; with the default radius 0.4 and height 1.8 the half extents become 0.4,
  // 0.9, 0.4.
  s.direction = 1;
  return s;
}

int CharacterController::Move(Vector3 motion) {
  if (!guard::Accept("CharacterController.Move", motion)) return CollisionNone;
  // A refused move returns CollisionNone, the same value as a move that touched nothing.
  if (!IsActiveAndEnabled() || !physicsHandle) return CollisionNone;
  PhysicsSystem* system = PhysicsSystem::Find(gameObject().world());
  return system ? system->Move(*this, motion) : CollisionNone;
}

void CharacterController::Reflect(Reflector<CharacterController>& r) {
  r.Base<Collider>()
      .Field("height", &CharacterController::height)
      .Field("radius", &CharacterController::radius)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Property("isGrounded", &CharacterController::isGrounded)
      .Property("velocity", &CharacterController::velocity)
      .Op("Move", &CharacterController::Move);
}

}  // namespace platform
