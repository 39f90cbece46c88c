#pragma once
// The physics queries and records the game uses: ray casts, sphere casts and
// overlap spheres against the colliders of the current world, and the hit and
// collision records they and the collision callbacks hand out.
//
// Masks are literal bits (bit N = layer N). Casts and overlaps skip trigger
// colliders, and a cast never reports a collider that contains its start.
// Pointers in a record stay valid until the end of the frame (objects are
// freed only then); keep a Ref for anything longer.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// How AddForce and AddTorque apply their vector.
enum class ForceMode {
  Force,           // newtons, over the next physics step (scaled by the step and the mass)
  Impulse,         // newton-seconds, at once (scaled by the mass)
  Acceleration,    // m/s², over the next step, whatever the mass
  VelocityChange,  // m/s, at once, whatever the mass
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;       // the collider's object
  Rigidbody* rigidbody = nullptr;         // the body the collider belongs to, if any
  GameObject* rigidbodyObject = nullptr;  // that body's object
  Transform* transform() const;
};

/// What OnCollisionEnter receives: the other collider, and the first contact.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 point;
  Vector3 normal;  // points from the other collider toward the receiver
  Vector3 relativeVelocity;
};

namespace Physics {

/// Every layer but 2, where trigger volumes live.
inline constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
inline constexpr uint32_t AllLayers = 0xFFFFFFFFu;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// The nearest collider along the ray within `maxDistance`.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
             uint32_t layerMask = DefaultRaycastLayers);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
             uint32_t layerMask = DefaultRaycastLayers);
/// Every collider along the ray (once each, at its nearest point), nearest first.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                   uint32_t layerMask = DefaultRaycastLayers);
/// The first collider a sphere of `radius` meets when swept along the ray.
/// Colliders the sphere already overlaps at its start are not reported.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                uint32_t layerMask = DefaultRaycastLayers);
/// Every collider touching the sphere, once each, in no particular order.
std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, uint32_t layerMask = AllLayers);

/// The layer-collision matrix (all pairs collide by default).
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);

Vector3 gravity();
void SetGravity(Vector3 gravity);

}  // namespace Physics
}  // namespace platform
