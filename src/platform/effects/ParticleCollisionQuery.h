#pragma once
// How particles find the colliders they hit. The physics facility supplies the
// real query (a sphere cast against the world's colliders); tests supply a plane.

#include <cstdint>
#include <functional>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

/// The first thing a particle's path touched. `object` is the collider's object,
/// valid only during the step that reported it.
struct ParticleHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  GameObject* object = nullptr;
};

/// Casts a sphere of `radius` from `from` to `to` against the colliders on the
/// layers of `layerMask` (triggers excluded). Returns true and fills `hit` with
/// the nearest contact, or false when the path is clear.
using ParticleCollisionQuery =
    std::function<bool(Vector3 from, Vector3 to, float radius, uint32_t layerMask, ParticleHit& hit)>;

}  // namespace platform
