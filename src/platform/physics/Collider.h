#pragma once
// Collider components: box, sphere, capsule and triangle mesh. A collider
// belongs to the nearest Rigidbody on its object or its ancestors; without one
// it is static. Its object's layer decides which casts see it and which other
// colliders it meets (Physics::IgnoreLayerCollision).
//
// A trigger collider meets others without pushing them and reports
// OnTriggerEnter/Stay/Exit to the components of both objects (and of their
// bodies' objects). Disabling, deactivating or destroying a collider ends its
// trigger contacts with an exit at once.
//
// Shape values (size, radius, height, centre, trigger flag, scale) are watched:
// an edit takes effect at the next physics step, or at the first cast of the
// next frame. After editing a mesh's vertices in place, call Refresh().

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Rigidbody;

/// The geometry a collider describes, in its object's local space (unscaled).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 size{1, 1, 1};  // box: full size
  float radius = 0.5f;    // sphere, capsule
  float height = 2.0f;    // capsule: total height, caps included
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  const std::vector<Vector3>* vertices = nullptr;  // mesh
  const std::vector<int>* triangles = nullptr;     // mesh: three indices per triangle
  bool convex = false;                             // mesh: use its convex hull
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center;

  static constexpr const char* StaticTypeName() { return "Collider"; }
  static void Reflect(Reflector<Collider>& r);

  void OnEnable() override;
  void OnDisable() override;

  virtual ColliderShape shape() const = 0;
  /// The body this collider moves with (nearest Rigidbody up the hierarchy), or null.
  Rigidbody* attachedRigidbody() const;
  /// Re-reads the shape values (and the trigger flag) into the simulation.
  void Refresh();
  /// World-space bounds of the shape.
  Bounds bounds() const;
  /// Appends the shape's surface in world space (spheres and capsules as boxes
  /// around them), for building the navigation mesh.
  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const;

  // Engine bookkeeping: the physics system's handle for this collider (0: none).
  uint32_t physicsHandle = 0;
};

class BoxCollider : public Collider {
  SKORRIN_COMPONENT(BoxCollider)
 public:
  Vector3 size{1, 1, 1};
  ColliderShape shape() const override;
  static void Reflect(Reflector<BoxCollider>& r);
};

class SphereCollider : public Collider {
  SKORRIN_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  ColliderShape shape() const override;
  static void Reflect(Reflector<SphereCollider>& r);
};

class CapsuleCollider : public Collider {
  SKORRIN_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  ColliderShape shape() const override;
  static void Reflect(Reflector<CapsuleCollider>& r);
};

/// A triangle mesh. Static or kinematic meshes collide with their triangles
/// (both faces); on a dynamic body, or with `convex`, the convex hull is used.
class MeshCollider : public Collider {
  SKORRIN_COMPONENT(MeshCollider)
 public:
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  bool convex = false;
  ColliderShape shape() const override;
  void SetMesh(std::vector<Vector3> meshVertices, std::vector<int> meshTriangles);
  static void Reflect(Reflector<MeshCollider>& r);
};

}  // namespace platform
