#pragma once
// A bounding-volume tree over a static triangle mesh, for ray casts. The
// solver's own mesh tree visits every node along the whole ray; this one walks
// near nodes first and stops at the nearest hit, which makes weapon rays in a
// walled level several times cheaper.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class TriangleTree {
 public:
  /// `vertices` as x, y, z triples; `indices` three per triangle (already checked).
  void Build(const std::vector<float>& vertices, const std::vector<int>& indices);
  bool empty() const { return nodes_.empty(); }

  /// The nearest hit of the ray (local space) with t in (0, maxT): the ray
  /// parameter, and the triangle's unit normal facing the ray's origin.
  bool Raycast(Vector3 origin, Vector3 direction, float maxT, float& t, Vector3& normal) const;

 private:
  struct Node {
    Vector3 min, max;
    int first = 0;  // leaf: first triangle; inner: index of the left child
    int count = 0;  // leaf: triangle count; 0 for inner nodes (right child = first + 1)
  };
  struct Triangle {
    Vector3 a, edge1, edge2;
  };
  int BuildNode(std::vector<int>& order, std::vector<Vector3>& centres, int begin, int end,
                const std::vector<Triangle>& source);

  std::vector<Node> nodes_;
  std::vector<Triangle> triangles_;  // in leaf order
};

}  // namespace platform
