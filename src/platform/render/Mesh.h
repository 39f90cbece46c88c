#pragma once
// Triangle meshes and the procedural builders that make every model of the game.
//
// Meshes are flat-shaded: each triangle has its own three vertices and the
// face normal. Front faces wind clockwise when seen from outside (left-handed
// coordinates), and each vertex normal points out of the shape. Vertex colours
// multiply the material's base colour, so a merged room keeps its parts' colours
// in one draw call.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct Vertex {
  Vector3 position;
  Vector3 normal;
  Color color = Color::White();
  Vector2 uv;
};

class Mesh {
 public:
  Mesh();
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  /// Local bounds, kept by RecalculateBounds (the builders call it).
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  size_t triangleCount() const { return indices.size() / 3; }
  /// A process-unique number; GPU copies are cached by it.
  uint64_t id() const { return id_; }
  /// Raised by every change made through the builders; bump after editing by hand.
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  /// Appends a triangle with its face normal (a, b, c clockwise seen from the front).
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color = Color::White(), Vector2 ua = {},
                   Vector2 ub = {}, Vector2 uc = {});
  /// Appends a quad a-b-c-d (clockwise seen from the front) as two triangles.
  void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color = Color::White(), Vector2 uvSize = {1, 1});
  /// Splits every triangle until no edge is longer than `maxEdge` metres, so that
  /// lighting computed at the vertices follows a lamp across a large floor.
  void Subdivide(float maxEdge);
  /// Appends another mesh moved by `placement`, its colours multiplied by `tint`.
  void Append(const Mesh& other, const Matrix4x4& placement, Color tint = Color::White());

 private:
  Bounds bounds_;
  uint64_t id_;
  uint64_t version_ = 1;
};

/// Builders. Sizes in metres, centred on the origin unless said otherwise.
/// Texture coordinates are in metres along the surface, so a procedural
/// texture keeps its scale on walls of every size.
namespace MeshBuilder {
/// A box of the given full size.
std::shared_ptr<Mesh> Box(Vector3 size, Color color = Color::White());
/// An upright cylinder (axis y) of `height`, with `sides` faces around.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int sides = 10, Color color = Color::White());
/// A sphere of `rings` bands and `sides` segments.
std::shared_ptr<Mesh> Sphere(float radius, int rings = 6, int sides = 10, Color color = Color::White());
/// An upright capsule: total `height` including both half-sphere caps.
std::shared_ptr<Mesh> Capsule(float radius, float height, int sides = 10, Color color = Color::White());
/// A flat outline (x, y; clockwise seen from -z, i.e. from the front) pushed
/// along z from 0 to `depth`. The outline must be convex or star-shaped around its centroid.
std::shared_ptr<Mesh> Extrude(std::span<const Vector2> outline, float depth, Color color = Color::White());
/// A profile (x = radius >= 0, y = height, listed bottom to top) turned about the y axis.
std::shared_ptr<Mesh> Lathe(std::span<const Vector2> profile, int sides = 12, Color color = Color::White());

/// One part of a merge: a mesh, where it goes, and a colour for it.
struct Part {
  const Mesh* mesh = nullptr;
  Matrix4x4 placement;
  Color tint = Color::White();
};
/// Static geometry in one mesh: one draw call for all parts.
std::shared_ptr<Mesh> Merge(std::span<const Part> parts);
}  // namespace MeshBuilder

}  // namespace platform
