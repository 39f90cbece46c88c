/*
 * Builds triangle geometry as vertex and index lists and makes simple shapes out of it. The Mesh
 * methods append or rework geometry and raise the version. The builders work out corner positions,
 * use an outward direction to settle the winding, and finish by measuring the bounds; cylinder,
 * sphere and capsule are just radius profiles passed to Lathe. Appending and subdividing leave the
 * bounds alone, so code that adds geometry by hand must call RecalculateBounds when it is done.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace {

// Atomic and starting at 1, so meshes made on several threads get different ids and 0 is not
// handed out.
std::atomic<uint64_t> nextMeshId{1};

// Texture coordinates in metres by projecting on the plane the face looks at most.
Vector2 BoxProjection(Vector3 p, Vector3 n) {
  // The axis with the largest normal component is dropped; ties go to x, then y. For n = (0.2,
  // 0.9, 0.3) y is dropped, so p = (4, 1, 7) maps to (4, 7).
  float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return {p.z, p.y};
  if (ay >= az) return {p.x, p.z};
  return {p.x, p.y};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Adds a triangle whose front faces `outward`: the winding is swapped if needed.
// The builders' shapes are convex per facet, so the hint decides the side reliably.
void AddOutward(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color color) {
  // The cross product is twice the triangle's area long, so the test on its square drops areas
  // below about 5e-8 square metres, whose normal would be too unreliable to compare with the hint.
  Vector3 n = Vector3::Cross(b - a, c - a);
  if (n.SqrMagnitude() < 1e-14f) return;  // degenerate (a pole of a sphere, an axis point)
  if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
  mesh.AddTriangle(a, b, c, color);
}

// A planar quad with its four corners shared by both triangles; a quad that
// collapses at the axis becomes one triangle.
void AddQuadOutward(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color color) {
  // Lathe puts a and b on one profile point and c and d on the next, so a pole makes one of these
  // pairs coincide. If both pairs do, AddOutward drops what remains as degenerate.
  if ((a - b).SqrMagnitude() < 1e-12f) {
    AddOutward(mesh, a, c, d, outward, color);
    return;
  }
  if ((c - d).SqrMagnitude() < 1e-12f) {
    AddOutward(mesh, a, b, c, outward, color);
    return;
  }
  // Swapping b and d reverses the loop to a-d-c-b without crossing it. The normal is taken
  // afterwards so that it agrees with the final winding.
  if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0) std::swap(b, d);
  Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
  auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (Vector3 p : {a, b, c, d}) mesh.vertices.push_back({p, n, color, BoxProjection(p, n)});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  mesh.MarkChanged();
}

}  // namespace

Mesh::Mesh() : id_(nextMeshId.fetch_add(1)) {}

// Extents are half sizes: corners at (0, 0, 0) and (4, 3, 2) give a centre and extents of (2, 1.5,
// 1). A vertex counts even if no triangle uses it.
void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = Vector3::Min(lo, v.position);
    hi = Vector3::Max(hi, v.position);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
  ++version_;
}

void Mesh::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector2 ua, Vector2 ub, Vector2 uc) {
  Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
  // All-zero coordinates mean that none were given, so a caller cannot pin all three corners to
  // (0, 0).
  bool projected = ua == Vector2{} && ub == Vector2{} && uc == Vector2{};
  if (projected) {
    ua = BoxProjection(a, n);
    ub = BoxProjection(b, n);
    uc = BoxProjection(c, n);
  }
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({a, n, color, ua});
  vertices.push_back({b, n, color, ub});
  vertices.push_back({c, n, color, uc});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  ++version_;
}

// Corner a is the texture origin, u runs along a-d and v along a-b. With a-d 4 m, a-b 3 m and
// uvSize (1, 1), c gets (4, 3).
void Mesh::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector2 uvSize) {
  float w = Vector3::Distance(a, d) * uvSize.x, h = Vector3::Distance(a, b) * uvSize.y;
  AddTriangle(a, b, c, color, {0, 0}, {0, h}, {w, h});
  AddTriangle(a, c, d, color, {0, 0}, {w, h}, {w, 0});
}

// Bounds need no update here, because midpoints lie inside the old box.
void Mesh::Subdivide(float maxEdge) {
  if (maxEdge <= 0) return;
  std::vector<Vertex> out;
  out.reserve(indices.size());
  // Copying the normal of a is enough, as the corners of a flat-shaded triangle share one.
  auto mid = [](const Vertex& a, const Vertex& b) {
    return Vertex{(a.position + b.position) * 0.5f, a.normal, Color::Lerp(a.color, b.color, 0.5f), (a.uv + b.uv) * 0.5f};
  };
  // Lengths are compared squared. With maxEdge 2 the limit is 4; a 3-4-5 triangle has squares 9,
  // 16 and 25, so its 5 m side is cut first, into halves of 2.5 m.
  float limit = maxEdge * maxEdge;
  // Splits the longest edge at its middle; triangles sharing that edge split it the same way.
  auto split = [&](auto& self, const Vertex& a, const Vertex& b, const Vertex& c, int depth) -> void {
    float ab = (b.position - a.position).SqrMagnitude(), bc = (c.position - b.position).SqrMagnitude(),
          ca = (a.position - c.position).SqrMagnitude();
    float longest = std::fmax(ab, std::fmax(bc, ca));
    // The depth cap allows 13 levels of halving, at most 8192 pieces per triangle; beyond that,
    // edges may stay longer than the limit.
    if (longest <= limit || depth > 12) {
      out.insert(out.end(), {a, b, c});
      return;
    }
    if (longest == ab) {
      Vertex m = mid(a, b);
      self(self, a, m, c, depth + 1);
      self(self, m, b, c, depth + 1);
    } else if (longest == bc) {
      Vertex m = mid(b, c);
      self(self, a, b, m, depth + 1);
      self(self, a, m, c, depth + 1);
    } else {
      Vertex m = mid(c, a);
      self(self, a, b, m, depth + 1);
      self(self, m, b, c, depth + 1);
    }
  };
  for (size_t i = 0; i + 2 < indices.size(); i += 3)
    split(split, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], 0);
  // Weld equal corners again so each is lit once.
  struct Key {
    const Vertex* v;
    // Comparing raw bytes joins only corners equal in position, normal, colour and texture
    // coordinates, so hard edges between faces keep separate vertices. It relies on Vertex having
    // no padding.
    bool operator==(const Key& o) const {
      return std::memcmp(v, o.v, sizeof(Vertex)) == 0;
    }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = 1469598103934665603ull;
      const auto* bytes = reinterpret_cast<const unsigned char*>(k.v);
      for (size_t i = 0; i < sizeof(Vertex); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
      return h;
    }
  };
  // The keys point into out, which must not grow while this map is in use.
  std::unordered_map<Key, uint32_t, Hash> seen;
  vertices.clear();
  vertices.reserve(out.size() / 2);
  indices.clear();
  indices.reserve(out.size());
  for (const Vertex& v : out) {
    auto [it, added] = seen.try_emplace(Key{&v}, static_cast<uint32_t>(vertices.size()));
    if (added) vertices.push_back(v);
    indices.push_back(it->second);
  }
  ++version_;
}

void Mesh::Append(const Mesh& other, const Matrix4x4& placement, Color tint) {
  // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale (2, 1,
  // 1), a normal of (0.71, 0.71, 0) becomes about (0.45, 0.89, 0).
  Matrix4x4 normalMatrix = placement.Inverse().Transposed();
  const float(&m)[4][4] = placement.m;
  // Determinant of the rotation and scale part; a scale of (-1, 1, 1) gives -1, which marks a
  // mirror.
  float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) - m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
              m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.reserve(vertices.size() + other.vertices.size());
  // Texture coordinates are copied unscaled, so a placement that scales also stretches the
  // texture.
  for (const Vertex& v : other.vertices)
    vertices.push_back({placement.MultiplyPoint3x4(v.position), normalMatrix.MultiplyVector(v.normal).Normalized(),
                        Multiply(v.color, tint), v.uv});
  indices.reserve(indices.size() + other.indices.size());
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    // A mirroring placement turns the winding around; swap to keep front faces outside.
    uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
    if (det < 0) std::swap(b, c);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
  ++version_;
}

namespace MeshBuilder {

std::shared_ptr<Mesh> Box(Vector3 size, Color color) {
  auto mesh = std::make_shared<Mesh>();
  Vector3 h = size * 0.5f;
  Vector3 p[8];
  // Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side: p[5] is (+x, -y,
  // +z).
  for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
  // Each face: four corners and its outward direction.
  struct Face {
    int a, b, c, d;
    Vector3 n;
  };
  const Face faces[6] = {{0, 2, 3, 1, {0, 0, -1}}, {5, 7, 6, 4, {0, 0, 1}}, {4, 6, 2, 0, {-1, 0, 0}},
                         {1, 3, 7, 5, {1, 0, 0}},  {2, 6, 7, 3, {0, 1, 0}}, {4, 0, 1, 5, {0, -1, 0}}};
  for (const Face& f : faces) {
    Vector3 a = p[f.a], b = p[f.b], c = p[f.c], d = p[f.d];
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), f.n) < 0) std::swap(b, d);
    mesh->AddQuad(a, b, c, d, color);
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Lathe(std::span<const Vector2> profile, int sides, Color color) {
  auto mesh = std::make_shared<Mesh>();
  if (sides < 3) sides = 3;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    Vector2 p0 = profile[i], p1 = profile[i + 1];
    // Solid lies toward the axis: going up the profile, outward is to the right.
    Vector2 n2{p1.y - p0.y, -(p1.x - p0.x)};
    for (int s = 0; s < sides; ++s) {
      float t0 = 2 * Mathf::Pi * s / sides, t1 = 2 * Mathf::Pi * (s + 1) / sides;
      float tm = (t0 + t1) * 0.5f;
      auto at = [](Vector2 p, float t) { return Vector3{p.x * std::cos(t), p.y, p.x * std::sin(t)}; };
      Vector3 a = at(p0, t0), b = at(p0, t1), c = at(p1, t1), d = at(p1, t0);
      // Taken at the facet's middle angle. A profile step from (1, 0) to (1, 2) gives n2 = (2, 0),
      // straight away from the axis.
      Vector3 outward{n2.x * std::cos(tm), n2.y, n2.x * std::sin(tm)};
      AddQuadOutward(*mesh, a, b, c, d, outward, color);
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int sides, Color color) {
  float h = height * 0.5f;
  // The three segments become the bottom disc, the side wall and the top disc.
  const Vector2 profile[] = {{0, -h}, {radius, -h}, {radius, h}, {0, h}};
  return Lathe(profile, sides, color);
}

namespace {
// Quarter-circle points of a cap, from the side (angle 0) to the pole.
void AppendArc(std::vector<Vector2>& out, float radius, float centreY, int steps, bool upward) {
  for (int i = 0; i <= steps; ++i) {
    float a = 0.5f * Mathf::Pi * i / steps;
    out.push_back({radius * std::cos(a), centreY + (upward ? 1 : -1) * radius * std::sin(a)});
  }
}
}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int rings, int sides, Color color) {
  if (rings < 2) rings = 2;
  std::vector<Vector2> profile;
  for (int i = 0; i <= rings; ++i) {
    float a = -0.5f * Mathf::Pi + Mathf::Pi * i / rings;
    profile.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  // The cosine of a rounded right angle is not exactly zero, so the poles are put on the axis by
  // hand.
  profile.front().x = 0;
  profile.back().x = 0;
  return Lathe(profile, sides, color);
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int sides, Color color) {
  // Half the straight part: radius 0.5 and height 2 give 0.5, with poles at -1 and 1. A height
  // under twice the radius gives 0, and the caps meet as a sphere.
  float half = std::fmax(height * 0.5f - radius, 0.0f);
  int steps = std::max(2, sides / 4);
  std::vector<Vector2> bottom, profile;
  AppendArc(bottom, radius, -half, steps, false);
  profile.assign(bottom.rbegin(), bottom.rend());  // pole first, going up to the side
  AppendArc(profile, radius, half, steps, true);
  profile.front().x = 0;
  profile.back().x = 0;
  return Lathe(profile, sides, color);
}

// Both caps are fans around the average of the corners, which is why each outline edge must be
// visible from that point. Fewer than three points give an empty mesh.
std::shared_ptr<Mesh> Extrude(std::span<const Vector2> outline, float depth, Color color) {
  auto mesh = std::make_shared<Mesh>();
  if (outline.size() < 3) return mesh;
  Vector2 centroid;
  for (Vector2 p : outline) centroid += p;
  centroid = centroid / static_cast<float>(outline.size());
  Vector3 c0{centroid.x, centroid.y, 0}, c1{centroid.x, centroid.y, depth};
  for (size_t i = 0; i < outline.size(); ++i) {
    Vector2 p = outline[i], q = outline[(i + 1) % outline.size()];
    Vector3 p0{p.x, p.y, 0}, q0{q.x, q.y, 0}, p1{p.x, p.y, depth}, q1{q.x, q.y, depth};
    AddOutward(*mesh, c0, p0, q0, {0, 0, -1}, color);
    AddOutward(*mesh, c1, p1, q1, {0, 0, 1}, color);
    // From the centroid to the edge's middle: not the exact wall normal, but enough to tell its
    // outer side.
    Vector2 mid = (p + q) * 0.5f - centroid;
    Vector3 out{mid.x, mid.y, 0};
    AddOutward(*mesh, p0, q0, q1, out, color);
    AddOutward(*mesh, p0, q1, p1, out, color);
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Merge(std::span<const Part> parts) {
  auto mesh = std::make_shared<Mesh>();
  // Parts without a mesh are skipped, and the bounds are measured once after the last append.
  for (const Part& part : parts)
    if (part.mesh) mesh->Append(*part.mesh, part.placement, part.tint);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace MeshBuilder
}  // namespace platform
