/*
 * Registers colliders with the world's physics system while they are enabled and describes their
 * geometry. Each subclass packs its fields into a ColliderShape, and the base class works from
 * that alone to compute world bounds and to emit triangles for the navigation build. Changes to an
 * already registered collider are passed on through Refresh.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform {

void Collider::Reflect(Reflector<Collider>& r) {
  r.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center).Op("Refresh", &Collider::Refresh);
}

void Collider::OnEnable() { PhysicsSystem::Of(gameObject().world()).Add(*this); }

void Collider::OnDisable() {
  // Find may return null, and then there is nothing to leave.
  if (PhysicsSystem* system = PhysicsSystem::Find(gameObject().world())) system->Remove(*this);
}

void Collider::Refresh() {
  if (!physicsHandle) return;
  if (PhysicsSystem* system = PhysicsSystem::Find(gameObject().world())) system->Refresh(*this);
}

// Searches from this object up to the root, so the nearest body wins; null means no ancestor has
// one.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>()) return body;
  return nullptr;
}

namespace {

// The eight corners of a local box, in world space.
void AppendBox(const Transform& t, Vector3 centre, Vector3 half, std::vector<Vector3>& vertices,
               std::vector<int>& triangles) {
  // Offsets the indices past what earlier colliders appended: with 8 vertices present, this box
  // uses 8 to 15.
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of `i` choose the sign of x, y and z; i = 5 gives +x, -y, +z. The face table
    // relies on this numbering.
    Vector3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
    vertices.push_back(t.TransformPoint(centre + corner));
  }
  // Two triangles per face; winding does not matter for the navigation build.
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces) {
    // Splits each quad along its first diagonal: {0, 1, 3, 2} becomes 0, 1, 3 and 0, 3, 2.
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(base + k);
  }
}

Vector3 ShapeHalfExtents(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: return s.size * 0.5f;
    case ColliderShape::Kind::Sphere: return {s.radius, s.radius, s.radius};
    case ColliderShape::Kind::Capsule: {
      Vector3 half{s.radius, s.radius, s.radius};
      // `height` includes the round ends, so half of it is never taken below the radius: radius
      // 0.5 with height 0.6 gives 0.5, not 0.3. The clamp keeps the index within the three axes.
      half[std::clamp(s.direction, 0, 2)] = std::max(s.radius, s.height * 0.5f);
      return half;
    }
    // Meshes have no half extents; both callers handle them before coming here.
    case ColliderShape::Kind::Mesh: break;
  }
  return {};
}

}  // namespace

Bounds Collider::bounds() const {
  ColliderShape s = shape();
  const Transform& t = transform();
  // This zero-size box is the answer for a mesh without vertices.
  Bounds b{t.TransformPoint(s.center), {}};
  bool first = true;
  auto add = [&](Vector3 p) {
    // The first point replaces the starting box, so the centre doesn't stretch the bounds of a
    // mesh lying away from it.
    if (first) {
      b = {p, {}};
      first = false;
    } else {
      b.Encapsulate(p);
    }
  };
  if (s.kind == ColliderShape::Kind::Mesh) {
    if (s.vertices)
      for (Vector3 v : *s.vertices) add(t.TransformPoint(v));
    return b;
  }
  Vector3 half = ShapeHalfExtents(s);
  // All eight corners are transformed because rotation widens the world box: a 2 by 2 by 2 box
  // turned 45 degrees about y reaches about 1.41 along x.
  for (int i = 0; i < 8; ++i)
    add(t.TransformPoint(
        s.center + Vector3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z}));
  return b;
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
  ColliderShape s = shape();
  const Transform& t = transform();
  if (s.kind != ColliderShape::Kind::Mesh) {
    // Spheres and capsules are also emitted as their enclosing box.
    AppendBox(t, s.center, ShapeHalfExtents(s), vertices, triangles);
    return;
  }
  if (!s.vertices || !s.triangles) return;
  const int base = static_cast<int>(vertices.size());
  const int count = static_cast<int>(s.vertices->size());
  for (Vector3 v : *s.vertices) vertices.push_back(t.TransformPoint(v));
  const auto& tris = *s.triangles;
  // Stops before an incomplete last triple, so 7 indices give two triangles.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    // A triangle with an index outside the mesh is skipped alone; its neighbours keep valid
    // offsets because every vertex was appended.
    if (tris[i] < 0 || tris[i] >= count || tris[i + 1] < 0 || tris[i + 1] >= count || tris[i + 2] < 0 ||
        tris[i + 2] >= count)
      continue;
    triangles.push_back(base + tris[i]);
    triangles.push_back(base + tris[i + 1]);
    triangles.push_back(base + tris[i + 2]);
  }
}

// --- shapes ----------------------------------------------------------------------

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) { r.Base<Collider>().Field("size", &BoxCollider::size); }

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
  r.Base<Collider>().Field("radius", &SphereCollider::radius);
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
  r.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center;
  // Points at this collider's own arrays, so the shape must not outlive it.
  s.vertices = &vertices;
  s.triangles = &triangles;
  s.convex = convex;
  return s;
}

void MeshCollider::SetMesh(std::vector<Vector3> meshVertices, std::vector<int> meshTriangles) {
  vertices = std::move(meshVertices);
  triangles = std::move(meshTriangles);
  // Called after both arrays are replaced, so the indices and vertices seen by shape() belong
  // together.
  Refresh();
}

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
  r.Base<Collider>().Field("convex", &MeshCollider::convex);
}

}  // namespace platform
