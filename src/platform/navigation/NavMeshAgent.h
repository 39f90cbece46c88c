#pragma once
// A navigation agent: walks its object along the mesh toward a destination,
// steering around other agents. It moves its object in the frame's navigation
// phase (after OnUpdate) and, while moving, turns it toward its direction of
// travel at `angularSpeed`. Giving the object a new position teleports the
// agent; turning it does not.
//
// SetDestination does nothing while the agent is disabled. A destination off
// the mesh is replaced by the nearest point on it. `remainingDistance` is the
// length of the path left, known in the frame the destination is set, kept
// while stopped and 0 after ResetPath. An agent enabled off the mesh is placed
// at the nearest point on it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class NavMeshAgent : public Component {
  SKORRIN_COMPONENT(NavMeshAgent)
 public:
  float speed = 3.5f;           // m/s
  float angularSpeed = 360.0f;  // degrees per second
  float acceleration = 8.0f;    // m/s²
  float stoppingDistance = 0.0f;
  float radius = 0.3f;
  float height = 1.8f;
  bool updatePosition = true;  // drives the object's position
  bool updateRotation = true;  // turns the object toward its travel

  void OnEnable() override;
  void OnDisable() override;

  /// Plans a path to `target` (or the nearest point of the mesh to it). False
  /// while disabled or when no mesh point is near.
  bool SetDestination(Vector3 target);
  Vector3 destination() const { return destination_; }
  float remainingDistance() const;
  bool hasPath() const { return hasPath_; }
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);
  /// Drops the path; the agent stops where it is.
  void ResetPath();
  /// Places the agent at `position` (or the nearest mesh point) and drops its path.
  bool Warp(Vector3 position);
  Vector3 velocity() const { return velocity_; }
  /// Where the agent is on the mesh (its object's position when it drives it).
  Vector3 nextPosition() const { return nextPosition_; }
  bool isOnNavMesh() const { return navigationHandle != 0 && onMesh_; }

  static void Reflect(Reflector<NavMeshAgent>& r);

  // Engine bookkeeping, kept by the navigation system.
  uint32_t navigationHandle = 0;
  Vector3 destination_;
  Vector3 velocity_;
  Vector3 nextPosition_;
  mutable float remaining_ = 0;
  bool hasPath_ = false;
  bool isStopped_ = false;
  bool onMesh_ = false;
};

}  // namespace platform
