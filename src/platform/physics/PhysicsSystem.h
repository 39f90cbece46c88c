#pragma once
// The physics engine system of a world: owns the simulation behind handles,
// steps it at every fixed step, and delivers trigger and collision callbacks.
// Components register themselves in OnEnable and leave in OnDisable; a world
// gets its system the first time one is needed (or through Of()).

#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace platform {

class CharacterController;
class Collider;
class Joint;
class Rigidbody;

class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// The world's physics system, added to it if it has none.
  static PhysicsSystem& Of(World& world);
  /// The world's physics system, or null (never adds one).
  static PhysicsSystem* Find(World& world);

  void OnPhysicsStep(float stepSeconds) override;

  // Registration, called by the components.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Refresh(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Joint& joint);
  void Remove(Joint& joint);
  void SetBodyPlacement(Rigidbody& body, const Vector3* position, const Quaternion* rotation);
  int Move(CharacterController& controller, Vector3 motion);

  // Queries (see Physics.h).
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t mask);
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask);
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                  uint32_t mask);
  std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, uint32_t mask);

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  Vector3 gravity() const;
  void SetGravity(Vector3 gravity);

  size_t colliderCount() const;
  size_t bodyCount() const;

  struct Impl;  // the simulation; defined with the solver, never in a header

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
