#pragma once
// The base of everything that draws in the world: meshes, sprites, trails, 3D text.
//
// A renderer draws while it is enabled on an active object. Every frame the
// render system tests its world bounds against every active camera (also with no
// window), so game code can ask `isVisible()`: true when some active camera that
// draws its layer had it inside its view in the last drawn frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Renderer : public Component {
 public:
  /// World-space box around what this renderer draws (empty extents: nothing).
  virtual Bounds worldBounds() const = 0;
  bool isVisible() const { return visible_; }

  static void Reflect(Reflector<Renderer>& r);
  static constexpr const char* StaticTypeName() { return "Renderer"; }

 private:
  friend class RenderSystem;
  bool visible_ = false;
};

/// The world box of a local box under a transform matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& localToWorld);

}  // namespace platform
