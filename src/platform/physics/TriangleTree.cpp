/*
 * Builds a bounding-box tree over a triangle mesh and finds the nearest triangle a ray hits. Build
 * turns indexed vertices into a corner and two edges per triangle, lets BuildNode split them
 * recursively, then stores the triangles in the order the splits produced. Raycast walks that tree
 * with its own stack, skipping boxes that the ray misses or enters beyond the best hit so far. A
 * node's count tells its kind: positive for a leaf, zero for an inner node, -1 for a leftover copy
 * that no node links to.
 */
#include "platform/physics/TriangleTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
constexpr int LeafSize = 4;
}  // namespace

void TriangleTree::Build(const std::vector<float>& vertices, const std::vector<int>& indices) {
  nodes_.clear();
  triangles_.clear();
  // Integer division drops an incomplete last triangle: 8 indices give 2 triangles. With none, the
  // node list stays empty, which Raycast reports as a miss.
  const int count = int(indices.size() / 3);
  if (count == 0) return;
  auto vertex = [&](int i) {
    const float* p = &vertices[size_t(i) * 3];
    return Vector3{p[0], p[1], p[2]};
  };
  std::vector<Triangle> source(static_cast<size_t>(count));
  std::vector<Vector3> centres(static_cast<size_t>(count));
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Vector3 a = vertex(indices[size_t(3 * i)]), b = vertex(indices[size_t(3 * i + 1)]), c = vertex(indices[size_t(3 * i + 2)]);
    source[size_t(i)] = {a, b - a, c - a};
    centres[size_t(i)] = (a + b + c) / 3.0f;
    order[size_t(i)] = i;
  }
  nodes_.reserve(size_t(count) * 2);
  BuildNode(order, centres, 0, count, source);
  triangles_.reserve(size_t(count));
  // Must follow BuildNode, which permutes order: a leaf's first and count are positions in that
  // final order, so the triangles have to be laid out the same way.
  for (int i : order) triangles_.push_back(source[size_t(i)]);
}

int TriangleTree::BuildNode(std::vector<int>& order, std::vector<Vector3>& centres, int begin, int end,
                            const std::vector<Triangle>& source) {
  // The node is addressed by index throughout, because appending nodes may reallocate the vector
  // and would invalidate a reference.
  const int index = int(nodes_.size());
  nodes_.emplace_back();
  Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  // Inverted bounds, so the first point replaces both ends. The centres get bounds of their own
  // because bins are spread over the centres, not over the full triangles.
  Vector3 hi = -lo, centreLo = lo, centreHi = hi;
  for (int i = begin; i < end; ++i) {
    const Triangle& t = source[size_t(order[size_t(i)])];
    for (Vector3 p : {t.a, t.a + t.edge1, t.a + t.edge2}) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    centreLo = Vector3::Min(centreLo, centres[size_t(order[size_t(i)])]);
    centreHi = Vector3::Max(centreHi, centres[size_t(order[size_t(i)])]);
  }
  nodes_[size_t(index)].min = lo;
  nodes_[size_t(index)].max = hi;
  if (end - begin <= LeafSize) {
    nodes_[size_t(index)].first = begin;
    nodes_[size_t(index)].count = end - begin;
    return index;
  }
  // Binned surface-area split: long wall triangles end up in nodes of their own
  // instead of swelling the nodes of the small floor tiles around them.
  auto area = [](Vector3 lo2, Vector3 hi2) {
    Vector3 d = hi2 - lo2;
    // Half the surface area of the box; the missing factor of two is the same for every candidate
    // and cannot change which is cheapest. A 1 by 2 by 3 box gives 2 + 6 + 3 = 11.
    return d.x * d.y + d.y * d.z + d.z * d.x;
  };
  constexpr int Bins = 12;
  int bestAxis = -1, bestBin = 0;
  float bestCost = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    const float low = centreLo[axis], span = centreHi[axis] - centreLo[axis];
    // Centres that coincide on this axis cannot be separated by it, and the span is a divisor
    // below.
    if (span <= 1e-6f) continue;
    Vector3 binLo[Bins], binHi[Bins];
    int binCount[Bins] = {};
    for (int b = 0; b < Bins; ++b) {
      binLo[b] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
      binHi[b] = -binLo[b];
    }
    for (int i = begin; i < end; ++i) {
      const int tri = order[size_t(i)];
      // With low 0 and span 6, a centre at 3 falls in bin 6. The highest centre computes to 12,
      // one past the end, so it is clamped to 11.
      int b = std::min(Bins - 1, int((centres[size_t(tri)][axis] - low) / span * Bins));
      const Triangle& t = source[size_t(tri)];
      for (Vector3 p : {t.a, t.a + t.edge1, t.a + t.edge2}) {
        binLo[b] = Vector3::Min(binLo[b], p);
        binHi[b] = Vector3::Max(binHi[b], p);
      }
      ++binCount[b];
    }
    // Sweep from the right to know each suffix's bounds, then from the left.
    float rightArea[Bins];
    int rightCount[Bins];
    Vector3 rlo = binLo[Bins - 1], rhi = binHi[Bins - 1];
    int rc = 0;
    for (int b = Bins - 1; b > 0; --b) {
      rlo = Vector3::Min(rlo, binLo[b]);
      rhi = Vector3::Max(rhi, binHi[b]);
      rc += binCount[b];
      // An empty suffix still has inverted bounds, whose area means nothing.
      rightArea[b] = rc ? area(rlo, rhi) : 0;
      rightCount[b] = rc;
    }
    Vector3 llo = binLo[0], lhi = binHi[0];
    int lc = 0;
    // Each b proposes a cut after that bin, so the last bin is left out: nothing would remain on
    // the right.
    for (int b = 0; b < Bins - 1; ++b) {
      llo = Vector3::Min(llo, binLo[b]);
      lhi = Vector3::Max(lhi, binHi[b]);
      lc += binCount[b];
      if (lc == 0 || rightCount[b + 1] == 0) continue;
      // Triangle count times box area, summed over both sides. Three triangles in area 2 and five
      // in area 4 cost 6 + 20 = 26.
      float cost = lc * area(llo, lhi) + rightCount[b + 1] * rightArea[b + 1];
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestBin = b;
      }
    }
  }
  int cut = begin;
  if (bestAxis >= 0) {
    const float low = centreLo[bestAxis], span = centreHi[bestAxis] - centreLo[bestAxis];
    auto split = std::partition(order.begin() + begin, order.begin() + end, [&](int tri) {
      // Must be the same bin formula as in the counting pass, or triangles would land on a
      // different side than the cost assumed.
      return std::min(Bins - 1, int((centres[size_t(tri)][bestAxis] - low) / span * Bins)) <= bestBin;
    });
    cut = int(split - order.begin());
  }
  if (cut == begin || cut == end) {
    // All centres in one place: split the list in half.
    cut = (begin + end) / 2;
  }
  // Children sit next to each other so that an inner node needs one index.
  const int left = int(nodes_.size());
  nodes_.emplace_back();
  nodes_.emplace_back();
  nodes_[size_t(index)].first = left;
  nodes_[size_t(index)].count = 0;
  // Build into the reserved slots: the recursion appends grandchildren after them.
  auto fill = [&](int slot, int from, int to) {
    const int built = BuildNode(order, centres, from, to, source);
    // The recursion puts its root at the end of the list, so it is copied into the slot beside its
    // sibling. Child and triangle indices are absolute and stay valid after the copy.
    nodes_[size_t(slot)] = nodes_[size_t(built)];
    nodes_[size_t(built)].count = -1;  // an unused copy
  };
  fill(left, begin, cut);
  fill(left + 1, cut, end);
  return index;
}

bool TriangleTree::Raycast(Vector3 origin, Vector3 direction, float maxT, float& t, Vector3& normal) const {
  if (nodes_.empty()) return false;
  // A zero component gives an infinite inverse, which the box test below relies on for rays
  // parallel to an axis.
  const Vector3 inverse{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
  // Returns the distance at which the ray enters the box, 0 if it starts inside, or -1 for a miss.
  // Passing the best hit as the limit discards boxes that start behind it.
  auto enter = [&](const Node& n, float limit) {
    float t0 = 0, t1 = limit;
    for (int axis = 0; axis < 3; ++axis) {
      float a = (n.min[axis] - origin[axis]) * inverse[axis];
      float b = (n.max[axis] - origin[axis]) * inverse[axis];
      if (a > b) std::swap(a, b);
      // NaN from 0 * inf (a ray in a node's plane) keeps the old bounds.
      t0 = a > t0 ? a : t0;
      t1 = b < t1 ? b : t1;
      if (t0 > t1) return -1.0f;
    }
    return t0;
  };
  float best = maxT;
  int hitTriangle = -1;
  // Deep enough for any tree whose splits are not absurdly lopsided; the
  // median fallback keeps real meshes far shallower.
  constexpr int StackSize = 256;
  int stack[StackSize];
  int depth = 0;
  if (enter(nodes_[0], best) < 0) return false;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes_[size_t(stack[--depth])];
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i) {
        // Two-sided Moller-Trumbore.
        const Triangle& tri = triangles_[size_t(i)];
        Vector3 p = Vector3::Cross(direction, tri.edge2);
        float det = Vector3::Dot(tri.edge1, p);
        // Near zero when the ray runs parallel to the triangle's plane or the triangle has no
        // area; dividing by it would be meaningless.
        if (std::fabs(det) < 1e-12f) continue;
        float inv = 1.0f / det;
        Vector3 s = origin - tri.a;
        float u = Vector3::Dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        Vector3 q = Vector3::Cross(s, tri.edge1);
        float v = Vector3::Dot(direction, q) * inv;
        if (v < 0 || u + v > 1) continue;
        float hit = Vector3::Dot(tri.edge2, q) * inv;
        // Hits behind or exactly at the origin do not count, nor does one exactly at maxT.
        // Distances are multiples of direction's length, so the hit point is origin + direction *
        // hit.
        if (hit > 0 && hit < best) {
          best = hit;
          hitTriangle = i;
        }
      }
      continue;
    }
    const Node& a = nodes_[size_t(node.first)];
    const Node& b = nodes_[size_t(node.first + 1)];
    float ta = enter(a, best), tb = enter(b, best);
    // Push the far child first so that the near one is walked first.
    if (ta >= 0 && tb >= 0) {
      if (depth + 2 > StackSize) break;
      if (ta < tb) {
        stack[depth++] = node.first + 1;
        stack[depth++] = node.first;
      } else {
        stack[depth++] = node.first;
        stack[depth++] = node.first + 1;
      }
    } else if (ta >= 0 || tb >= 0) {
      if (depth + 1 > StackSize) break;
      stack[depth++] = ta >= 0 ? node.first : node.first + 1;
    }
  }
  // On a miss, t and normal keep the caller's values.
  if (hitTriangle < 0) return false;
  const Triangle& tri = triangles_[size_t(hitTriangle)];
  normal = Vector3::Cross(tri.edge1, tri.edge2).Normalized();
  // Either side of a triangle can be hit, so the normal is turned to face against the ray whatever
  // the winding.
  if (Vector3::Dot(normal, direction) > 0) normal = -normal;
  t = best;
  return true;
}

}  // namespace platform
