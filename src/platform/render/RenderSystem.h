#pragma once
// The render system: an engine system that draws the world in the frame loop's
// drawing step and presents the image after the interface pass.
//
// With a render target it draws with OpenGL (3.3 core or ES 3.0). Without one
// (headless) it still computes, every frame, which renderers are visible to
// the active cameras, so game code and tests behave the same with no window.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderTarget.h"

namespace platform {

/// One camera-facing particle: the particle system hands a span of these each frame.
struct Billboard {
  Vector3 position;
  Color color = Color::White();
  float size = 0.1f;  // width in metres
};

/// A rectangle of the interface layer in window pixels (origin bottom left).
struct ScreenQuad {
  Vector2 min;
  Vector2 max;
  Color color = Color::White();  // multiplies the texture
  /// An interface texture (see SetInterfaceTexture); 0 for plain colour.
  int texture = 0;
  /// The part of the image shown, in image coordinates (0..1 from its top
  /// left): the points at the quad's top-left and bottom-right corners.
  Vector2 uvTopLeft{0, 0};
  Vector2 uvBottomRight{1, 1};
};

struct RenderStats {
  int cameras = 0;
  int visibleRenderers = 0;
  int drawCalls = 0;
  int triangles = 0;
};

/// Scene-wide light and fog.
struct RenderSettings {
  Color ambient{0.16f, 0.15f, 0.17f, 1};
  Color fogColor{0.03f, 0.035f, 0.05f, 1};
  bool fog = true;
};

class GlRenderer;

/// An image of the interface layer and the number of its last change.
struct InterfaceTexture {
  PixelImage image;
  uint64_t version = 0;
};

class RenderSystem : public EngineSystem {
 public:
  /// Headless: visibility only, for a screen of `screen` pixels.
  explicit RenderSystem(World& world, PixelSize screen = {1280, 720});
  /// Draws into `target`, which must outlive this system.
  RenderSystem(World& world, RenderTarget& target);
  ~RenderSystem() override;

  void OnDraw() override;
  void OnPresent() override;
  void OnEndFrame() override;

  /// Null when headless.
  bool drawing() const { return gl_ != nullptr; }
  /// True when each frame is swapped to the window as the next one starts
  /// drawing (the software renderer, whose swap waits for all sent drawing).
  bool presentsLater() const;
  PixelSize screenSize() const { return screen_; }
  /// Headless only: the size cameras compute their rays for.
  void SetScreenSize(PixelSize size);
  /// The size the world is drawn at: the screen times the preset's render scale.
  PixelSize renderSize() const;

  QualitySettings& quality() { return quality_; }
  const QualitySettings& quality() const { return quality_; }
  RenderSettings& settings() { return settings_; }

  /// Particles for this frame's drawing; kept until the frame is drawn.
  void SubmitBillboards(std::span<const Billboard> billboards, BlendMode blend = BlendMode::Additive);
  /// Rectangles of the interface layer for this frame, drawn over everything
  /// in the order given.
  void SubmitScreenQuads(std::span<const ScreenQuad> quads);
  /// Makes (id 0) or replaces an interface texture (a glyph atlas, an icon)
  /// from an RGBA image; returns its id, or 0 for an empty image.
  int SetInterfaceTexture(int id, PixelImage image);

  /// Writes the next presented frame as a PNG. False (and a log line) when headless.
  bool RequestScreenshot(std::string path);
  /// Requests not yet written (no frame presented since).
  size_t screenshotsPending() const { return screenshotRequests_.size(); }
  /// Screenshots whose file could not be written, since the start.
  int screenshotsFailed() const { return screenshotsFailed_; }
  /// Keeps a copy of every presented frame in `lastFrame()` (tests).
  void SetCaptureFrames(bool capture) { captureFrames_ = capture; }
  /// The last captured frame, rows from the top; empty before the first.
  const PixelImage& lastFrame() const { return lastFrame_; }

  const RenderStats& stats() const { return stats_; }

 private:
  void ComputeVisibility();

  World& world_;
  RenderTarget* target_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  PixelSize screen_;
  QualitySettings quality_;
  RenderSettings settings_;
  RenderStats stats_;
  struct BillboardBatch {
    BlendMode blend;
    std::vector<Billboard> items;
  };
  std::vector<BillboardBatch> billboards_;
  std::vector<ScreenQuad> screenQuads_;
  std::map<int, InterfaceTexture> interfaceTextures_;
  int nextInterfaceTexture_ = 1;
  std::vector<std::string> screenshotRequests_;
  int screenshotsFailed_ = 0;
  std::vector<Ref<class Renderer>> visibleLastFrame_;
  bool captureFrames_ = false;
  PixelImage lastFrame_;
  // Small meshes with their repeated corners merged, by mesh id (RenderSystem.cpp).
  struct WeldCache;
  std::unique_ptr<WeldCache> welds_;
};

}  // namespace platform
