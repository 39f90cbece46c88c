#pragma once
// What the render system draws into: a window's GL context (or the offscreen one).

namespace platform {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  /// Size of the drawable area in pixels.
  virtual PixelSize drawableSize() const = 0;
  /// True for an OpenGL ES 3.0 context, false for desktop OpenGL 3.3 core.
  virtual bool isGles() const = 0;
  virtual void MakeCurrent() = 0;
  virtual void SwapBuffers() = 0;
};

}  // namespace platform
