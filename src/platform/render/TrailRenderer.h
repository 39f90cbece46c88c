#pragma once
// A ribbon behind a moving object (tracers, thrown objects). It records its
// object's world position each frame after the late update and drops points
// older than `time` seconds (scaled time).

#include <deque>

#include "platform/render/Renderer.h"

namespace platform {

class TrailRenderer : public Renderer {
  SKORRIN_COMPONENT(TrailRenderer)
 public:
  float time = 0.3f;
  float startWidth = 0.05f;
  float endWidth = 0.0f;
  Color startColor{1, 0.9f, 0.6f, 0.9f};
  Color endColor{1, 0.6f, 0.2f, 0.0f};
  /// A new point is recorded only after moving this far.
  float minVertexDistance = 0.05f;
  bool emitting = true;

  struct Point {
    Vector3 position;
    double time = 0;
  };
  const std::deque<Point>& points() const { return points_; }
  void Clear() { points_.clear(); }

  void OnLateUpdate() override;
  void OnDisable() override { points_.clear(); }
  Bounds worldBounds() const override;
  static void Reflect(Reflector<TrailRenderer>& r);

 private:
  std::deque<Point> points_;
};

}  // namespace platform
