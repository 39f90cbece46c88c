#pragma once
// Internal to the render system: the frame as the GL side draws it, and the GL
// renderer. No GL header here; the GL code lives in GlRenderer.cpp.

#include <map>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderTarget.h"

namespace platform {

struct RenderSettings;
struct InterfaceTexture;

/// A mesh drawn with its own model matrix (large meshes: merged rooms).
struct MeshDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4x4 model;
  bool castShadows = true;
};

/// Small meshes already in world space: one draw call. Materials that differ
/// only in their base colour share a batch, the colour then in the vertices.
struct VertexBatch {
  const Material* material = nullptr;
  std::vector<Vertex> vertices;   // at most 65536
  std::vector<uint16_t> indices;  // three per triangle
  bool castShadows = true;
  bool colorBaked = false;  // the vertices carry the base colour: draw with white
};

struct PointLightData {
  Vector3 position;
  float range = 10;
  Vector3 color;  // colour times intensity
};

struct CameraPass {
  Matrix4x4 view;
  Matrix4x4 projection;
  Vector3 position;
  int clear = 0;  // CameraClear
  Color background;
  bool fog = true;
  std::vector<MeshDraw> meshes;
  std::vector<VertexBatch> batches;
  // Unlit effects in world space, textured from the sprite atlas.
  std::vector<Vertex> alphaEffects;     // sorted back to front
  std::vector<Vertex> additiveEffects;
};

struct FrameData {
  PixelSize screen;
  PixelSize render;
  QualityPreset quality;
  Color ambient;
  Color fogColor;
  bool fog = true;
  bool hasSun = false;
  Vector3 sunDirection{0, -1, 0};  // the way the light travels
  Vector3 sunColor;
  bool sunShadows = false;
  Vector3 shadowFocus;  // the main camera's position: shadows cover the space around it
  std::vector<PointLightData> pointLights;
  std::vector<CameraPass> passes;
  float motionBlur = 0;
  Color overlay = Color::Clear();
  std::vector<Vertex> interfaceQuads;  // window pixels, origin bottom left
  /// Consecutive interface quads that share a texture (0: the effect atlas).
  struct InterfaceRun {
    int texture = 0;
    size_t first = 0, count = 0;  // vertices
  };
  std::vector<InterfaceRun> interfaceRuns;
  const std::map<int, InterfaceTexture>* interfaceTextures = nullptr;
};

/// Where a sprite pattern sits in the effect atlas (u0, v0, u1, v1).
Vector4 AtlasRect(TexturePattern sprite);

class GlRenderer {
 public:
  explicit GlRenderer(RenderTarget& target);
  ~GlRenderer();
  /// False when the context lacks what the renderer needs (it then logs why).
  bool ok() const;
  /// Draws the frame into the back buffer; returns draw calls and triangles.
  /// Draws the frame's scene. With `finish`, also brings it to the window (upscale,
  /// image effects, interface) at once; without, that step is kept for the next Draw
  /// (or FinishPending), so the software rasteriser shades this scene while the next
  /// frame is simulated: the window then shows each frame one frame later.
  void Draw(const FrameData& frame, int& drawCalls, int& triangles, bool finish = true);
  /// Completes a frame drawn without `finish` (before reading the back buffer).
  void FinishPending();
  /// Shows the back buffer. A software renderer's swap waits for every drawing
  /// sent before it, the scene just sent too; there the swap is made at the start
  /// of the next Draw instead, so the scene is shaded while the next frame is
  /// simulated, and the window gets the same image a few milliseconds later.
  void Present();
  bool presentsLater() const;
  /// Reads the back buffer (before it is presented), rows from the top.
  void ReadBackBuffer(PixelImage& out);

 private:
  // What brings a drawn scene to the window.
  struct FrameFinish {
    unsigned sceneFbo = 0, sceneColor = 0;  // the target its scene was drawn into
    int msaa = 0;
    PixelSize screen, render;
    bool smoothUpscale = false;
    float motionBlur = 0;
    Color overlay = Color::Clear();
    std::vector<Vertex> interfaceQuads;
    std::vector<FrameData::InterfaceRun> interfaceRuns;
    const std::map<int, InterfaceTexture>* interfaceTextures = nullptr;
  };
  void FinishFrame(const FrameFinish& finish);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
