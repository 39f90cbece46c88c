/*
 * Lists the joint fields for reflection and ties a joint's enabled state to its world's physics
 * system: enabling registers it there, disabling takes it out. The two derived kinds take over the
 * shared fields through Base and add their own limits.
 */
#include "platform/physics/Joints.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void Joint::Reflect(Reflector<Joint>& r) {
  r.Field("connectedBody", &Joint::connectedBody)
      .Field("anchor", &Joint::anchor)
      .Field("axis", &Joint::axis)
      .Field("enableCollision", &Joint::enableCollision);
}

void Joint::OnEnable() { PhysicsSystem::Of(gameObject().world()).Add(*this); }

// Find returns null where Of would create a system, so a joint that leaves cannot bring a new one
// into being.
void Joint::OnDisable() {
  if (PhysicsSystem* system = PhysicsSystem::Find(gameObject().world())) system->Remove(*this);
}

void HingeJoint::Reflect(Reflector<HingeJoint>& r) {
  r.Base<Joint>()
      .Field("useLimits", &HingeJoint::useLimits)
      .Field("minAngle", &HingeJoint::minAngle)
      .Field("maxAngle", &HingeJoint::maxAngle);
}

void ConeTwistJoint::Reflect(Reflector<ConeTwistJoint>& r) {
  r.Base<Joint>()
      .Field("swingSpan1", &ConeTwistJoint::swingSpan1)
      .Field("swingSpan2", &ConeTwistJoint::swingSpan2)
      .Field("twistSpan", &ConeTwistJoint::twistSpan);
}

}  // namespace platform
