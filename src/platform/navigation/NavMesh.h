#pragma once
// The navigation mesh of the current world, and the scene markers it is built from.
//
// One mesh is built when a scene loads (and again on request) from the static
// geometry of the level roots, active or not: the enabled colliders that are
// not triggers, not character capsules, not part of a Rigidbody and not on
// layer 16 (the barricade blockers). Level roots are the objects carrying a
// NavMeshSource; a scene without any uses all its objects. NavMeshLink pairs
// in the same trees join places the agents cannot walk between, such as the
// two sides of a window: agents climb through them. The build's result for
// given inputs can be baked ahead of time (UseBaked), which skips it at load.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// Marks a level root: its tree's static colliders and links form the mesh.
class NavMeshSource : public Component {
  SKORRIN_COMPONENT(NavMeshSource)
 public:
  static void Reflect(Reflector<NavMeshSource>&) {}
};

/// A crossing between two points of the mesh (local to this object), walked
/// straight through; both ends must lie on walkable ground, clear of walls by
/// the agents' radius.
class NavMeshLink : public Component {
  SKORRIN_COMPONENT(NavMeshLink)
 public:
  Vector3 startPoint{0, 0, -1};
  Vector3 endPoint{0, 0, 1};
  bool bidirectional = true;
  float width = 1.0f;  // how far from each end the mesh may lie, twice over
  static void Reflect(Reflector<NavMeshLink>& r);
};

/// The build's dimensions, in metres and degrees.
struct NavMeshBuildSettings {
  float cellSize = 0.1f;
  float cellHeight = 0.05f;  // agents stand at most this high above the ground
  float agentHeight = 1.8f;
  float agentRadius = 0.3f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float minRegionArea = 0.5f;  // square metres; smaller islands are dropped
  int maxAgents = 256;
};

/// A mesh built ahead of time: the tile data for the build inputs hashed to `key`.
struct BakedNavMesh {
  uint64_t key = 0;
  const unsigned char* data = nullptr;
  size_t size = 0;
};

struct NavMeshHit {
  Vector3 position;
  float distance = 0;
  bool hit = false;
};

namespace NavMesh {
/// Builds (or rebuilds) the current world's mesh now; false when it has no walkable ground.
bool Build();
/// Meshes baked at build time (kept, not copied): a build whose inputs match
/// one takes it in place of running the build.
void UseBaked(std::span<const BakedNavMesh> table);
/// True once a mesh with walkable ground exists.
bool HasMesh();
/// The nearest point of the mesh within `maxDistance` of `source`.
bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
/// Length of the shortest path along the mesh, or a negative value when there is none.
float PathLength(Vector3 from, Vector3 to);
}  // namespace NavMesh

}  // namespace platform
