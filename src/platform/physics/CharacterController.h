#pragma once
// The player's character capsule. It is moved only by Move (and by writing its
// transform, which teleports it); it slides along walls, steps up ledges lower
// than `stepOffset` and stands on slopes up to `slopeLimit`. Casts, overlaps
// and triggers see it like any collider. The capsule's centre is the object's
// position plus `center`; it never rotates.

#include "platform/physics/Collider.h"

namespace platform {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class CharacterController : public Collider {
  SKORRIN_COMPONENT(CharacterController)
 public:
  float height = 1.8f;
  float radius = 0.4f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  float skinWidth = 0.02f;

  ColliderShape shape() const override;

  /// Moves by `motion` (metres) with collisions; returns which sides touched.
  /// Does nothing while disabled.
  int Move(Vector3 motion);
  /// Standing on ground after the last Move.
  bool isGrounded() const { return grounded_; }
  /// The velocity of the last Move.
  Vector3 velocity() const { return velocity_; }
  int collisionFlags() const { return flags_; }

  static void Reflect(Reflector<CharacterController>& r);

  // Written by the physics system.
  bool grounded_ = false;
  Vector3 velocity_;
  int flags_ = 0;
};

}  // namespace platform
