#pragma once
// Joints between two bodies, for ragdolls. A joint sits on an object with a
// Rigidbody and ties it to `connectedBody` (null: to a fixed point in the
// world) at `anchor` (in its own object's local space). The joint exists while
// both bodies are enabled; it is rebuilt when a body comes back.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Rigidbody;

class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vector3 anchor;
  Vector3 axis{1, 0, 0};  // local: hinge axis, or the twist axis of a cone-twist joint
  bool enableCollision = false;

  static constexpr const char* StaticTypeName() { return "Joint"; }
  static void Reflect(Reflector<Joint>& r);
  void OnEnable() override;
  void OnDisable() override;

  uint32_t physicsHandle = 0;
};

/// Rotation about one axis, optionally within [minAngle, maxAngle] degrees.
class HingeJoint : public Joint {
  SKORRIN_COMPONENT(HingeJoint)
 public:
  bool useLimits = false;
  float minAngle = -45.0f;
  float maxAngle = 45.0f;
  static void Reflect(Reflector<HingeJoint>& r);
};

/// A ball joint whose swing stays inside a cone and whose twist is limited (degrees).
class ConeTwistJoint : public Joint {
  SKORRIN_COMPONENT(ConeTwistJoint)
 public:
  float swingSpan1 = 45.0f;
  float swingSpan2 = 45.0f;
  float twistSpan = 20.0f;
  static void Reflect(Reflector<ConeTwistJoint>& r);
};

}  // namespace platform
