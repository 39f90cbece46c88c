// Offscreen drawing on OpenGL 3.3 core and OpenGL ES 3.0 (Mesa's software
// renderer through SDL's offscreen driver: no display needed).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderApp.h"
#include "platform/render/Screenshot.h"

using namespace platform;

// Mesa keeps a few driver allocations for the life of the process. The GL
// libraries stay loaded here so that the leak checker can name (and skip) them
// and never meets the thread-local storage of an unloaded one.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libglapi.so\nleak:libLLVM\n";
}

namespace {

[[maybe_unused]] const bool mesaPinned = [] {
  for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libGLdispatch.so.0",
                              "libEGL.so.1", "libGL.so.1", "libGLESv2.so.2", "libOpenGL.so.0"})
    ::dlopen(library, RTLD_NOW | RTLD_NODELETE);
  ::dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
  return true;
}();

constexpr int Width = 320, Height = 180;
const Color Background{0.0f, 0.0f, 0.25f};

std::shared_ptr<Material> Flat(Color color) {
  auto material = Material::Make("Flat", color);
  material->lit = false;  // exact colours in the image
  return material;
}

struct Pixel {
  int r, g, b;
};

Pixel At(const PixelImage& image, int x, int yFromBottom) {
  const uint8_t* p = image.At(x, image.height - 1 - yFromBottom);
  return {p[0], p[1], p[2]};
}

bool Near(Pixel p, Color c, int tolerance = 6) {
  auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
  return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
         std::abs(p.b - ch(c.b)) <= tolerance;
}

// A window, a world drawn into it, and a camera at the origin looking along +z.
struct OffscreenScene {
  std::unique_ptr<Window> window;
  std::unique_ptr<World> world;
  RenderSystem* renderer = nullptr;
  Camera* camera = nullptr;

  explicit OffscreenScene(GlApi api) {
    WindowOptions options;
    options.offscreen = true;
    options.api = api;
    options.allowFallback = false;
    options.width = Width;
    options.height = Height;
    std::string error;
    window = Window::Create(options, error);
    if (!window) return;
    world = std::make_unique<World>();
    renderer = &AddRenderSystem(*world, *window);
    renderer->SetCaptureFrames(true);
    renderer->settings().fog = false;
    renderer->quality().SetLevelByName("High");
    GameObject& eye = world->CreateObject("PlayerCamera");
    eye.SetTag("MainCamera");
    camera = &eye.AddComponent<Camera>();
    camera->backgroundColor = Background;
    camera->cullingMask = ~(1u << 8);
  }
  ~OffscreenScene() {
    world.reset();  // frees GL resources while the context still exists
    window.reset();
  }
  bool ok() const { return renderer && renderer->drawing(); }
  MeshRenderer& AddBox(const char* name, Vector3 at, Color color, int layer = 0) {
    GameObject& o = world->CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    return AddMesh(o, MeshBuilder::Box({1, 1, 1}), Flat(color));
  }
  const PixelImage& Frame() {
    world->RunFrame(1.0 / 60);
    return renderer->lastFrame();
  }
  Vector3 Screen(Vector3 world) const { return camera->WorldToScreenPoint(world); }
};

#define REQUIRE_GL(scene)                                                            \
  if (!(scene).ok()) GTEST_SKIP() << "no offscreen GL context on this machine"

void KeepForViewing(const std::string& source, const std::string& name) {
  if (const char* dir = std::getenv("SKORRIN_KEEP_RENDERS")) {
    std::error_code error;
    std::filesystem::copy_file(source, std::filesystem::path(dir) / name,
                               std::filesystem::copy_options::overwrite_existing, error);
  }
}

// Draws the reference scene on one API and writes it through the screenshot run.
PixelImage DrawReference(GlApi api, const std::filesystem::path& png, bool& drawn) {
  drawn = false;
  OffscreenScene scene(api);
  if (!scene.ok()) return {};
  scene.AddBox("Red", {1.0f, 0, 5}, Color::Red());
  scene.AddBox("Green", {-1.2f, 0.6f, 6}, Color::Green());
  EXPECT_EQ(RunScreenshot(*scene.world, *scene.window, png.string(), 3), 0);
  PixelImage image;
  EXPECT_TRUE(ReadPng(png.string(), image));
  drawn = true;
  return image;
}

TEST(RenderOffscreen, KnownObjectsAtKnownPlacesMatchOnGl33AndGles30) {
  testing_support::TempDir dir;
  bool coreDrawn = false, esDrawn = false;
  PixelImage core = DrawReference(GlApi::Core33, dir / "core.png", coreDrawn);
  PixelImage es = DrawReference(GlApi::Es30, dir / "es.png", esDrawn);
  if (!coreDrawn || !esDrawn) GTEST_SKIP() << "no offscreen GL 3.3 / ES 3.0 context on this machine";
  KeepForViewing((dir / "core.png").string(), "reference-gl33.png");
  KeepForViewing((dir / "es.png").string(), "reference-gles30.png");

  // Where the boxes' centres must land: right of centre for +x, above for +y.
  OffscreenScene probe(GlApi::Core33);
  REQUIRE_GL(probe);
  Vector3 red = probe.Screen({1.0f, 0, 5}), green = probe.Screen({-1.2f, 0.6f, 6});
  ASSERT_GT(red.x, Width / 2.0f);
  ASSERT_LT(green.x, Width / 2.0f);
  for (const PixelImage* image : {&core, &es}) {
    ASSERT_EQ(image->width, Width);
    ASSERT_EQ(image->height, Height);
    EXPECT_TRUE(Near(At(*image, static_cast<int>(red.x), static_cast<int>(red.y)), Color::Red()));
    EXPECT_TRUE(Near(At(*image, static_cast<int>(green.x), static_cast<int>(green.y)), Color::Green()));
    EXPECT_TRUE(Near(At(*image, 5, 5), Background));
    EXPECT_TRUE(Near(At(*image, Width - 5, Height - 5), Background));
  }
  int differing = 0;
  for (size_t i = 0; i < core.pixels.size(); ++i)
    if (std::abs(core.pixels[i] - es.pixels[i]) > 8) ++differing;
  EXPECT_LT(differing, static_cast<int>(core.pixels.size() / 200)) << "the two APIs draw different images";
}

TEST(RenderOffscreen, HiddenRendererDrawsNothing) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  MeshRenderer& box = scene.AddBox("Box", {0, 0, 4}, Color::Red());
  const PixelImage& shown = scene.Frame();
  EXPECT_TRUE(Near(At(shown, Width / 2, Height / 2), Color::Red()));
  EXPECT_TRUE(box.isVisible());

  box.SetEnabled(false);
  const PixelImage& hidden = scene.Frame();
  EXPECT_TRUE(Near(At(hidden, Width / 2, Height / 2), Background));
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(scene.renderer->stats().visibleRenderers, 0);
}

TEST(RenderOffscreen, ItemsCameraDrawsOverTheWorld) {
  OffscreenScene scene(GlApi::Es30);
  REQUIRE_GL(scene);
  // A wall right in front of the player would hide the weapon if both shared one depth buffer.
  scene.AddBox("Wall", {0, 0, 0.6f}, Color::Green());
  GameObject& items = scene.world->CreateObject("ItemsCamera", &scene.camera->gameObject());
  auto& itemsCamera = items.AddComponent<Camera>();
  itemsCamera.depth = 1;
  itemsCamera.clearFlags = CameraClear::DepthOnly;
  itemsCamera.cullingMask = 1u << 8;
  itemsCamera.fieldOfView = 40;
  // A moon with shadows runs the shadow pass on ES too (the boxes are unlit).
  GameObject& moon = scene.world->CreateObject("Moon");
  moon.transform().SetEulerAngles({50, 30, 0});
  moon.AddComponent<Light>().type = LightType::Directional;
  MeshRenderer& gun = scene.AddBox("Gun", {0, 0, 2.0f}, Color::Red(), 8);
  gun.transform().SetLocalScale({0.5f, 0.5f, 0.5f});

  const PixelImage& image = scene.Frame();
  EXPECT_TRUE(Near(At(image, Width / 2, Height / 2), Color::Red()));
  EXPECT_TRUE(Near(At(image, 4, 4), Color::Green()));  // the world still shows around it

  items.SetActive(false);  // the player's death switches the items camera off
  EXPECT_TRUE(Near(At(scene.Frame(), Width / 2, Height / 2), Color::Green()));
  EXPECT_FALSE(gun.isVisible());
}

TEST(RenderOffscreen, OverlayAndInterfaceLayerCoverTheWorld) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  scene.AddBox("Box", {0, 0, 4}, Color::Red());
  auto& effects = scene.camera->gameObject().AddComponent<ImageEffects>();
  effects.overlay = {1, 1, 1, 3.0f};  // alpha above 1 is taken as 1: full white-out
  const PixelImage& white = scene.Frame();
  EXPECT_TRUE(Near(At(white, Width / 2, Height / 2), Color::White()));
  EXPECT_TRUE(Near(At(white, 3, Height - 3), Color::White()));

  effects.overlay = Color::Clear();
  ScreenQuad panel{{10, 10}, {60, 40}, Color::Green()};
  scene.renderer->SubmitScreenQuads({&panel, 1});
  const PixelImage& image = scene.Frame();
  EXPECT_TRUE(Near(At(image, 30, 20), Color::Green()));
  EXPECT_TRUE(Near(At(image, Width / 2, Height / 2), Color::Red()));
  // Quads last one frame: the interface submits them again each frame.
  EXPECT_TRUE(Near(At(scene.Frame(), 30, 20), Background));
}

TEST(RenderOffscreen, AnOverlayKeepsTheBlockyPixelsOfThePreset) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  scene.renderer->quality().SetLevelByName("Medium");  // half size, nearest upscale
  scene.AddBox("Box", {0.3f, 0.2f, 4}, Color::Red());
  auto& effects = scene.camera->gameObject().AddComponent<ImageEffects>();
  effects.overlay = {0, 0, 0, 0.5f};
  const PixelImage& image = scene.Frame();
  // Each scene pixel covers a 2 x 2 block of the window; filtering would blend
  // the box's edges into the blocks beside them.
  int mixed = 0;
  for (int y = 0; y + 1 < Height; y += 2)
    for (int x = 0; x + 1 < Width; x += 2) {
      Pixel corner = At(image, x, y);
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
        Pixel p = At(image, x + dx, y + dy);
        if (p.r != corner.r || p.g != corner.g || p.b != corner.b) ++mixed;
      }
    }
  EXPECT_EQ(mixed, 0);
  EXPECT_LT(At(image, Width / 2, Height / 2).r, 160);  // the overlay darkened the box
}

TEST(RenderOffscreen, AFarTexturedWallShowsTheMeanColourOfItsTexture) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  auto brick = Material::Make("Brick", Color::White(), TexturePattern::Brick);
  brick->lit = false;
  brick->textureScale = 8;  // many repeats of the pattern in a few pixels: the small levels
  GameObject& wall = scene.world->CreateObject("Wall");
  wall.transform().SetPosition({0, 0, 60});
  AddMesh(wall, MeshBuilder::Box({12, 12, 1}), brick);
  PixelImage texture = GenerateTexture(TexturePattern::Brick, 128);
  double mean[3] = {0, 0, 0};
  for (size_t i = 0; i < texture.pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c) mean[c] += texture.pixels[i + c];
  for (double& m : mean) m /= static_cast<double>(texture.pixels.size() / 4);
  Pixel p = At(scene.Frame(), Width / 2, Height / 2);
  // A texture without its smaller levels would sample black here.
  EXPECT_NEAR(p.r, mean[0], 24);
  EXPECT_NEAR(p.g, mean[1], 24);
  EXPECT_NEAR(p.b, mean[2], 24);
}

TEST(RenderOffscreen, InterfaceTexturesShowTheImageTheRightWayUp) {
  OffscreenScene scene(GlApi::Es30);
  REQUIRE_GL(scene);
  // Rows from the top: red, green / blue, white.
  PixelImage image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  int id = scene.renderer->SetInterfaceTexture(0, image);
  ASSERT_GT(id, 0);
  EXPECT_EQ(scene.renderer->SetInterfaceTexture(0, PixelImage{}), 0);
  ScreenQuad quads[] = {{{100, 50}, {200, 150}, Color::White(), id},
                        {{10, 10}, {30, 30}, Color::Green()},                                   // plain colour
                        {{40, 10}, {60, 30}, {1, 0, 0, 0.5f}},                                  // plain, half see-through
                        {{240, 10}, {280, 50}, {1, 1, 1, 0.5f}, id, {0.5f, 0.5f}, {1, 1}}};    // one texel, half see-through
  scene.renderer->SubmitScreenQuads(quads);
  const PixelImage& frame = scene.Frame();
  EXPECT_TRUE(Near(At(frame, 125, 125), Color::Red()));
  EXPECT_TRUE(Near(At(frame, 175, 125), Color::Green()));
  EXPECT_TRUE(Near(At(frame, 125, 75), {0, 0, 1}));
  EXPECT_TRUE(Near(At(frame, 175, 75), Color::White()));
  EXPECT_TRUE(Near(At(frame, 20, 20), Color::Green()));
  EXPECT_TRUE(Near(At(frame, 260, 30), {0.5f, 0.5f, 0.625f}, 8));  // white over the dark blue background
  EXPECT_TRUE(Near(At(frame, 50, 20), {0.5f, 0, 0.125f}, 8));       // red over it

  // Replacing the image shows the new one under the same id.
  PixelImage black{1, 1, {0, 0, 0, 255}};
  EXPECT_EQ(scene.renderer->SetInterfaceTexture(id, black), id);
  scene.renderer->SubmitScreenQuads({quads, 1});
  EXPECT_TRUE(Near(At(scene.Frame(), 125, 125), Color::Black()));
}

TEST(RenderOffscreen, MotionBlurKeepsPartOfThePreviousImage) {
  OffscreenScene scene(GlApi::Es30);
  REQUIRE_GL(scene);
  MeshRenderer& box = scene.AddBox("Box", {0, 0, 4}, Color::Red());
  auto& effects = scene.camera->gameObject().AddComponent<ImageEffects>();
  effects.motionBlur = 0.9f;
  EXPECT_TRUE(Near(At(scene.Frame(), Width / 2, Height / 2), Color::Red()));
  box.transform().SetPosition({0, 50, 4});  // gone from view at once
  Pixel smear = At(scene.Frame(), Width / 2, Height / 2);
  EXPECT_GT(smear.r, 200);  // 90 % of the last image
  effects.motionBlur = 0;
  EXPECT_TRUE(Near(At(scene.Frame(), Width / 2, Height / 2), Background));
}

// Without a read-back a frame reaches the window with the next one; asking for the
// image (a screenshot, captured frames) always gives the frame just drawn, also
// right after frames that were left on their way.
TEST(RenderOffscreen, AReadBackShowsTheFrameJustDrawnAfterPipelinedFrames) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  MeshRenderer& box = scene.AddBox("Box", {0, 0, 4}, Color::Red());
  scene.renderer->SetCaptureFrames(false);
  scene.world->RunFrame(1.0 / 60);
  scene.world->RunFrame(1.0 / 60);
  box.material = Flat(Color::Green());
  scene.renderer->SetCaptureFrames(true);
  EXPECT_TRUE(Near(At(scene.Frame(), Width / 2, Height / 2), Color::Green()));
  scene.renderer->SetCaptureFrames(false);
  box.transform().SetPosition({0, 50, 4});
  scene.world->RunFrame(1.0 / 60);
  scene.renderer->SetCaptureFrames(true);
  EXPECT_TRUE(Near(At(scene.Frame(), Width / 2, Height / 2), Background));
}

// Counts the swaps it passes on to the window.
struct CountingTarget final : RenderTarget {
  explicit CountingTarget(Window& window) : window(window) {}
  PixelSize drawableSize() const override { return window.drawableSize(); }
  bool isGles() const override { return window.isGles(); }
  void MakeCurrent() override { window.MakeCurrent(); }
  void SwapBuffers() override {
    ++swaps;
    window.SwapBuffers();
  }
  Window& window;
  int swaps = 0;
};

TEST(RenderOffscreen, EveryFrameIsSwappedOnceAndASoftwareRendererSwapsBeforeTheNextScene) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  CountingTarget target(*scene.window);
  World world;  // goes before the target it draws into
  auto system = std::make_unique<RenderSystem>(world, target);
  RenderSystem& renderer = *system;
  world.AddSystem(std::move(system));
  world.CreateObject("Eye").AddComponent<Camera>();
  world.RunFrame(1.0 / 60);
  bool software = renderer.presentsLater();
  // The software renderer's swap waits for the whole queue, so it is made when
  // the next frame starts drawing, before that frame's scene is sent.
  EXPECT_EQ(target.swaps, software ? 0 : 1);
  for (int i = 0; i < 4; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(target.swaps, software ? 4 : 5);
}

TEST(RenderOffscreen, QualitySwitchChangesTheDrawnSizeAtOnce) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  scene.AddBox("Box", {0, 0, 4}, Color::Red());
  scene.renderer->quality().SetLevelByName("Low");
  float scale = scene.renderer->quality().current().renderScale;
  ASSERT_LT(scale, 1.0f);
  EXPECT_EQ(scene.renderer->renderSize(),
            (PixelSize{static_cast<int>(std::lround(Width * scale)), static_cast<int>(std::lround(Height * scale))}));
  // The image keeps the window's size and still shows the scene at the lower scale.
  const PixelImage& image = scene.Frame();
  EXPECT_EQ(image.width, Width);
  EXPECT_TRUE(Near(At(image, Width / 2, Height / 2), Color::Red(), 12));
  scene.renderer->quality().SetLevelByName("Ultra");  // MSAA and shadows
  EXPECT_EQ(scene.renderer->renderSize(), (PixelSize{Width, Height}));
  EXPECT_TRUE(Near(At(scene.Frame(), Width / 2, Height / 2), Color::Red()));
}

// The default preset lights at the vertices and upscales the half-size image by
// fetching one scene pixel per window pixel. Small meshes whose materials differ
// only in base colour share one draw; each keeps its own colour, lit or not.
TEST(RenderOffscreen, MaterialsDifferingInColourShareADrawAndKeepTheirColours) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  scene.renderer->quality().SetLevelByName("Medium");
  scene.renderer->settings().ambient = Color::White();
  scene.AddBox("Red", {-1.5f, 0, 6}, Color::Red());
  scene.AddBox("Green", {1.5f, 0, 6}, Color::Green());
  // A blue box in front of the green one and later in scene order: the near one shows.
  MeshRenderer& blue = scene.AddBox("Blue", {1.2f, 0, 4}, Color{0.2f, 0.4f, 1});
  blue.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
  scene.Frame();
  const int twoColours = scene.renderer->stats().drawCalls;
  // A lit box: ambient white light times its colour, as unlit boxes show theirs.
  auto litYellow = Material::Make("LitYellow", Color{1, 1, 0});
  GameObject& yellow = scene.world->CreateObject("Yellow");
  yellow.transform().SetPosition({0, 1.2f, 6});
  AddMesh(yellow, MeshBuilder::Box({1, 1, 1}), litYellow);
  scene.Frame();
  const int withLit = scene.renderer->stats().drawCalls;
  scene.AddBox("White", {0, -1.2f, 6}, Color::White());
  const PixelImage& image = scene.Frame();
  EXPECT_EQ(scene.renderer->stats().drawCalls, withLit) << "a fifth colour of a known kind adds no draw";
  EXPECT_EQ(withLit, twoColours + 1) << "the lit box is a drawing state of its own";

  auto shows = [&](Vector3 at, Color color) {
    Vector3 p = scene.Screen(at);
    return Near(At(image, static_cast<int>(p.x), static_cast<int>(p.y)), color, 12);
  };
  EXPECT_TRUE(shows({-1.5f, 0, 6}, Color::Red()));
  EXPECT_TRUE(shows({1.8f, 0.4f, 6}, Color::Green()));
  EXPECT_TRUE(shows({1.2f, 0, 4}, Color{0.2f, 0.4f, 1}));
  EXPECT_TRUE(shows({0, 1.2f, 6}, Color{1, 1, 0}));
  EXPECT_TRUE(shows({0, -1.2f, 6}, Color::White()));
  EXPECT_TRUE(Near(At(image, 3, 3), Background));
}

// Batched meshes hand the driver only the faces turned towards the camera (the
// pass culls the others anyway); a mirrored mesh, whose winding turns over,
// and the batches a shadow map draws from the light keep every face.
TEST(RenderOffscreen, BatchedMeshesSendOnlyTheFacesTurnedToTheCamera) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  scene.renderer->quality().SetLevelByName("Medium");
  MeshRenderer& box = scene.AddBox("Box", {0, 0, 6}, Color::Red());
  struct Case {
    Quaternion rotation;
    Vector3 scale;
    int triangles;
  };
  const Case cases[] = {
      {Quaternion::Identity(), {1, 1, 1}, 2},               // the near face only
      {Quaternion::Euler(0, 45, 0), {1, 1, 1}, 4},          // two faces
      {Quaternion::Euler(30, 45, 0), {1, 1, 1}, 6},         // three faces
      {Quaternion::Euler(30, 45, 0), {1, 2, 0.5f}, 6},      // scaled, still three
      {Quaternion::Identity(), {-1, 1, 1}, 12},             // mirrored: all kept
  };
  for (const Case& c : cases) {
    box.transform().SetRotation(c.rotation);
    box.transform().SetLocalScale(c.scale);
    const PixelImage& image = scene.Frame();
    EXPECT_EQ(scene.renderer->stats().triangles, c.triangles) << c.scale.x;
    if (c.scale.x > 0) {
      Vector3 centre = scene.Screen({0, 0, 6});
      EXPECT_TRUE(Near(At(image, static_cast<int>(centre.x), static_cast<int>(centre.y)), Color::Red()));
    }
  }
  // A hand-made mesh with indices but no vertices adds nothing (and reads nothing).
  auto broken = std::make_shared<Mesh>();
  broken->indices = {0, 1, 2};
  GameObject& odd = scene.world->CreateObject("Broken");
  odd.transform().SetPosition({0, 0, 4});
  AddMesh(odd, broken, Flat(Color::Green()));
  scene.Frame();
  EXPECT_EQ(scene.renderer->stats().triangles, 12);
  odd.SetActive(false);

  // With shadows the world's batches also draw into the shadow map: every face stays.
  scene.renderer->quality().SetLevelByName("High");
  GameObject& sun = scene.world->CreateObject("Sun");
  sun.AddComponent<Light>().type = LightType::Directional;
  box.transform().SetRotation(Quaternion::Identity());
  box.transform().SetLocalScale({1, 1, 1});
  scene.Frame();
  EXPECT_EQ(scene.renderer->stats().triangles, 12);
}

// A batch holds at most 65536 vertices (16-bit indices): more small meshes of
// one drawing state go on in a further batch, and the far ones still show.
TEST(RenderOffscreen, ManySmallMeshesOfOneMaterialSplitIntoBatchesThatDrawRight) {
  OffscreenScene scene(GlApi::Core33);
  REQUIRE_GL(scene);
  scene.renderer->quality().SetLevelByName("Medium");
  // 200 separate triangles facing the camera in a 6 x 3 m sheet: 600 vertices, none shared.
  auto mesh = std::make_shared<Mesh>();
  for (int i = 0; i < 200; ++i) {
    float x = -3.0f + (i % 20) * 0.3f, y = -1.5f + (i / 20) * 0.3f;
    mesh->AddTriangle({x, y, 0}, {x, y + 0.28f, 0}, {x + 0.28f, y + 0.28f, 0});
  }
  mesh->RecalculateBounds();
  ASSERT_EQ(mesh->vertices.size(), 600u);
  // 119 green sheets stacked on the left, and a farther red one on the right
  // that differs only in colour: the last in the batches, past 65536 vertices.
  auto green = Flat(Color::Green());
  auto red = Flat(Color::Red());
  const int sheets = 120;
  for (int i = 0; i < sheets; ++i) {
    GameObject& o = scene.world->CreateObject("Sheet");
    bool last = i == sheets - 1;
    o.transform().SetPosition(last ? Vector3{4, 0, 10} : Vector3{-4, 0, 6 + 0.001f * i});
    AddMesh(o, mesh, last ? red : green);
  }
  const PixelImage& image = scene.Frame();
  EXPECT_EQ(scene.renderer->stats().triangles, sheets * 200);
  EXPECT_EQ(scene.renderer->stats().drawCalls, 2 + 1) << "two batches and the upscale";
  auto shows = [&](Vector3 at, Color color) {
    Vector3 p = scene.Screen(at);
    return Near(At(image, static_cast<int>(p.x), static_cast<int>(p.y)), color, 12);
  };
  // Inside a triangle in the middle of each sheet.
  EXPECT_TRUE(shows({-4 + 0.07f, 0.2f, 6}, Color::Green()));
  EXPECT_TRUE(shows({4 + 0.07f, 0.2f, 10}, Color::Red()));
}

TEST(RenderOffscreen, SyntheticSceneRunsCleanOnEveryPresetAndReportsItsFigures) {
  for (GlApi api : {GlApi::Core33, GlApi::Es30}) {
    OffscreenScene scene(api);
    REQUIRE_GL(scene);
    testing_support::LogCapture log;
    std::ostringstream report;
    scene.renderer->quality().SetLevel(QualitySettings::DefaultLevel);
    ASSERT_EQ(RunRenderBenchmark(*scene.world, *scene.window, 0.2, true, report), 0);
    for (int level = 0; level < 4; ++level) {
      scene.renderer->quality().SetLevel(level);
      scene.Frame();
      EXPECT_GT(scene.renderer->stats().drawCalls, 5);
      EXPECT_LT(scene.renderer->stats().drawCalls, 100) << "rooms are merged and small parts batched";
    }
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
    EXPECT_NE(report.str().find(" fps, p50 "), std::string::npos) << report.str();
    EXPECT_NE(report.str().find(" ms, p99 "), std::string::npos) << report.str();
    // The player camera looks down the lit hall: the image is neither empty nor blown out.
    const PixelImage& image = scene.renderer->lastFrame();
    long sum = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
    double mean = static_cast<double>(sum) / (image.pixels.size() / 4 * 3);
    EXPECT_GT(mean, 25);
    EXPECT_LT(mean, 200);
  }
}

TEST(Window, UnusableVideoDriverGivesAClearErrorNotACrash) {
  testing_support::ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
  std::string error;
  WindowOptions options;
  options.offscreen = true;
  auto window = Window::Create(options, error);
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("video"), std::string::npos) << error;
}

}  // namespace
