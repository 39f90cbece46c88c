/*
 * Passes an agent's calls on to its world's NavigationSystem and keeps the agent's own fields
 * consistent when it is not registered there. Enabling registers the agent, which gives it a
 * nonzero handle; with a zero handle, SetDestination is refused and ResetPath touches only local
 * state. The system writes path, velocity and position back into the agent's fields, so the plain
 * getters read those, while remainingDistance asks the system for a current length.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Guard.h"

namespace platform {

void NavMeshAgent::OnEnable() { NavigationSystem::Of(gameObject().world()).Add(*this); }

void NavMeshAgent::OnDisable() {
  // Find creates nothing, unlike Of in OnEnable, so disabling an agent never brings a new system
  // into being.
  if (NavigationSystem* system = NavigationSystem::Find(gameObject().world())) system->Remove(*this);
  hasPath_ = false;
  remaining_ = 0;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!guard::Accept("NavMeshAgent.SetDestination", target)) return false;
  if (!IsActiveAndEnabled() || !navigationHandle) return false;
  // Stored before the search, so destination() reports the point asked for even when the request
  // then fails.
  destination_ = target;
  NavigationSystem* system = NavigationSystem::Find(gameObject().world());
  return system && system->SetDestination(*this, target);
}

float NavMeshAgent::remainingDistance() const {
  if (!navigationHandle || !hasPath_) return hasPath_ ? remaining_ : 0.0f;
  NavigationSystem* system = NavigationSystem::Find(gameObject().world());
  return system ? system->RemainingDistance(*this) : remaining_;
}

void NavMeshAgent::SetIsStopped(bool stopped) { isStopped_ = stopped; }

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  remaining_ = 0;
  if (!navigationHandle) return;
  if (NavigationSystem* system = NavigationSystem::Find(gameObject().world())) system->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
  if (!guard::Accept("NavMeshAgent.Warp", position)) return false;
  if (!navigationHandle) {
    // An unregistered agent still has its object moved, to the exact point given, but reports
    // false because no mesh point was looked up.
    transform().SetPosition(position);
    return false;
  }
  NavigationSystem* system = NavigationSystem::Find(gameObject().world());
  return system && system->Warp(*this, position);
}

void NavMeshAgent::Reflect(Reflector<NavMeshAgent>& r) {
  r.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped)
      .Property("remainingDistance", &NavMeshAgent::remainingDistance)
      .Property("hasPath", &NavMeshAgent::hasPath)
      .Property("destination", &NavMeshAgent::destination)
      .Property("velocity", &NavMeshAgent::velocity)
      .Property("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
      .Op("SetDestination", &NavMeshAgent::SetDestination)
      .Op("ResetPath", &NavMeshAgent::ResetPath)
      .Op("Warp", &NavMeshAgent::Warp);
}

}  // namespace platform
