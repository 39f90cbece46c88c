/*
 * Attaches a render system to a world and drives that world for a screenshot or a timed benchmark.
 * Both runs look the render system up in the world, so it must be added first, and both return 1
 * when it is absent or does not draw. The benchmark can first fill the world with a test scene,
 * then steps it frame by frame, timing each one, and writes the figures to a stream. Simulated
 * time advances 1/60 s a frame whatever the real speed. The scene's components animate from the
 * clock and hand their particles and interface quads to the renderer again on every late update.
 */
#include "platform/render/RenderApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

// The reference is taken before the pointer is moved into the world. Moving a unique_ptr leaves
// the object where it is, so the reference stays good for as long as the world keeps the system.
RenderSystem& AddRenderSystem(World& world, Window& window) {
  auto system = std::make_unique<RenderSystem>(world, window);
  RenderSystem& added = *system;
  world.AddSystem(std::move(system));
  return added;
}

RenderSystem& AddHeadlessRenderSystem(World& world, PixelSize screen) {
  auto system = std::make_unique<RenderSystem>(world, screen);
  RenderSystem& added = *system;
  world.AddSystem(std::move(system));
  return added;
}

namespace {

// Time on the processor so far, in nanoseconds: of this thread, and of all the
// process's other threads. Wall time hides how much work a frame is when the
// machine is shared; these do not.
struct CpuTimes {
  // Totals since each thread began, so only the difference between two readings says anything
  // about a stretch of frames.
  double self = 0, others = 0;
  // Stays false until at least one thread's time has been read, which lets callers tell "no
  // figures" from "no work".
  bool known = false;
};

// Adds up the first field of each thread's schedstat, its time on a processor in nanoseconds.
// Outside Linux the result comes back with `known` false.
CpuTimes ReadCpuTimes() {
  CpuTimes out;
#if defined(__linux__)
  // The kernel's thread id, because the entries of /proc/self/task are named by it; a std::thread
  // id would not match them.
  const long self = static_cast<long>(syscall(SYS_gettid));
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return out;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/schedstat");
    double ns = 0;
    // A thread may end between the listing and the read, and its file then gives nothing. It is
    // skipped and the rest still count.
    if (!(stat >> ns)) continue;
    (std::strtol(entry->d_name, nullptr, 10) == self ? out.self : out.others) += ns;
    out.known = true;
  }
  closedir(tasks);
#endif
  return out;
}

}  // namespace

// Runs up to ten untimed frames first, so that first-use work weighs less on the figures. The time
// limit is tested after a frame, so even `seconds` = 0 times one frame; none is timed if the
// window closes before that.
FrameTimes MeasureFrames(World& world, Window& window, double seconds) {
  using Clock = std::chrono::steady_clock;
  const double frameTime = 1.0 / 60.0;
  for (int i = 0; i < 10 && window.PumpEvents(); ++i) world.RunFrame(frameTime);
  std::vector<double> times;
  // Read before the wall clock starts, and again after the loop ends, so that walking /proc is not
  // counted in the frame times.
  CpuTimes cpuStart = ReadCpuTimes();
  auto start = Clock::now();
  auto last = start;
  while (window.PumpEvents()) {
    world.RunFrame(frameTime);
    auto now = Clock::now();
    // Each interval runs from the end of one frame to the end of the next, so it includes pumping
    // the events, and the intervals together make up `last - start`.
    times.push_back(std::chrono::duration<double>(now - last).count());
    last = now;
    if (std::chrono::duration<double>(now - start).count() >= seconds) break;
  }
  CpuTimes cpuEnd = ReadCpuTimes();
  FrameTimes out;
  out.frames = static_cast<int>(times.size());
  if (cpuStart.known && cpuEnd.known && !times.empty()) {
    out.cpuKnown = true;
    // Nanoseconds to milliseconds, then shared over the timed frames. The test for an empty list
    // above keeps this from dividing by zero.
    out.mainCpuMilliseconds = (cpuEnd.self - cpuStart.self) / 1e6 / static_cast<double>(times.size());
    out.otherCpuMilliseconds = (cpuEnd.others - cpuStart.others) / 1e6 / static_cast<double>(times.size());
  }
  out.seconds = std::chrono::duration<double>(last - start).count();
  // With no frames there is nothing to take a percentile of: `times.size() - 1` below would wrap
  // round. The rates keep their defaults.
  if (times.empty()) return out;
  out.framesPerSecond = out.frames / std::max(out.seconds, 1e-9);
  std::sort(times.begin(), times.end());
  // Nearest rank in the sorted list, in milliseconds. With 5 frames p50 is ceil(2.5) - 1 = index
  // 2, the middle one; with 150 frames p99 is ceil(148.5) - 1 = index 148, the second slowest.
  auto percentile = [&](double p) {
    size_t index = static_cast<size_t>(std::ceil(p * static_cast<double>(times.size()))) - 1;
    return times[std::min(index, times.size() - 1)] * 1000.0;
  };
  out.p50Milliseconds = percentile(0.5);
  out.p99Milliseconds = percentile(0.99);
  return out;
}

// Returns 0 when the picture was written and 1 otherwise, with the reason on stderr. The frames
// before the last give the scene time to settle.
int RunScreenshot(World& world, Window& window, const std::string& path, int frames) {
  auto* renderer = world.GetSystem<RenderSystem>();
  if (!renderer || !renderer->drawing()) {
    std::fprintf(stderr, "skorrin: --screenshot needs a renderer that draws\n");
    return 1;
  }
  frames = std::max(frames, 1);
  // The count is compared with its value from before the run, so failures of earlier screenshots
  // are not blamed on this one.
  const int failedBefore = renderer->screenshotsFailed();
  for (int i = 0; i < frames && window.PumpEvents(); ++i) {
    // Asked for before the last frame runs, so that this frame can serve the request.
    if (i == frames - 1) renderer->RequestScreenshot(path);
    world.RunFrame(1.0 / 60.0);
  }
  // A request still pending here means that no frame took it up, for instance when the window
  // closed during the run.
  if (renderer->lastFrame().pixels.empty() || renderer->screenshotsPending() > 0) {
    std::fprintf(stderr, "skorrin: no frame was drawn for %s\n", path.c_str());
    return 1;
  }
  if (renderer->screenshotsFailed() != failedBefore) {
    std::fprintf(stderr, "skorrin: cannot write the screenshot %s\n", path.c_str());
    return 1;
  }
  return 0;
}

// Progress and results go to `report`, errors to stderr. With `buildScene` false the world is
// measured as the caller left it.
int RunRenderBenchmark(World& world, Window& window, double seconds, bool buildScene, std::ostream& report) {
  auto* renderer = world.GetSystem<RenderSystem>();
  if (!renderer || !renderer->drawing()) {
    std::fprintf(stderr, "skorrin: --bench-render needs a renderer that draws\n");
    return 1;
  }
  if (buildScene) BuildRenderBenchScene(world);
  FrameTimes t = MeasureFrames(world, window, std::max(seconds, 0.1));
  // Sizes and statistics are read after the measurement, so they describe the last frame drawn,
  // not the state before the run.
  PixelSize screen = renderer->screenSize(), render = renderer->renderSize();
  const RenderStats& stats = renderer->stats();
  // Scaling, rounding and scaling back limits the decimals: 59.94 fps becomes 599.4, then 599,
  // then 59.9. Times keep two decimals in the same way.
  report << "bench-render: " << screen.width << "x" << screen.height << " (drawn at " << render.width << "x"
         << render.height << "), preset " << renderer->quality().current().name << ", " << window.description()
         << "\n"
         << "bench-render: " << t.frames << " frames in " << FormatDouble(t.seconds) << " s: "
         << FormatDouble(std::round(t.framesPerSecond * 10) / 10) << " fps, p50 "
         << FormatDouble(std::round(t.p50Milliseconds * 100) / 100) << " ms, p99 "
         << FormatDouble(std::round(t.p99Milliseconds * 100) / 100) << " ms\n"
         << "bench-render: " << stats.drawCalls << " draw calls, " << stats.triangles << " triangles, "
         << stats.visibleRenderers << " visible renderers in the last frame\n";
  if (t.cpuKnown)
    report << "bench-render: processor time a frame: " << FormatDouble(std::round(t.mainCpuMilliseconds * 100) / 100)
           << " ms on the main thread, " << FormatDouble(std::round(t.otherCpuMilliseconds * 100) / 100)
           << " ms on the other threads (the rasteriser's, the sound's)\n";
  return 0;
}

namespace {

// Swings the limbs of a bench model as a walk cycle, and walks it in a circle.
class BenchWalker : public Component {
  SKORRIN_COMPONENT(BenchWalker)
 public:
  // Seconds added to the clock, so that models sharing one clock are not all at the same point of
  // their stride and circle.
  float phase = 0;
  Vector3 centre;
  // The order matters: even entries swing one way while odd entries swing the other, which sets
  // left against right.
  std::vector<Ref<GameObject>> limbs;  // left arm, right arm, left leg, right leg
  void OnUpdate() override {
    float t = static_cast<float>(Time::time()) + phase;
    // Degrees, from -35 to 35; one full swing takes 2 pi / 5, about 1.26 s.
    float swing = std::sin(t * 5) * 35;
    for (size_t i = 0; i < limbs.size(); ++i)
      if (GameObject* limb = limbs[i].Get()) limb->transform().SetLocalEulerAngles({(i % 2 ? swing : -swing), 0, 0});
    // Radians. At 0.4 a second, a lap of the 1.2 m circle takes about 15.7 s.
    float angle = t * 0.4f;
    transform().SetPosition(centre + Vector3{std::cos(angle) * 1.2f, 0, std::sin(angle) * 1.2f});
    // The yaw runs against `angle` because in left-handed coordinates a positive yaw turns from z
    // towards x, while the circle goes from x towards z. The model so keeps facing along its path.
    transform().SetEulerAngles({0, -angle * Mathf::Rad2Deg, 0});
  }
};

// Stand-in particles: embers and smoke rising from fires, fed to the renderer each frame.
class BenchParticles : public Component {
  SKORRIN_COMPONENT(BenchParticles)
 public:
  std::vector<Vector3> sources;
  int count = 500;
  // Keeps no state per particle: position, colour and size all follow from the clock and the
  // index, so the picture does not depend on earlier frames.
  void OnLateUpdate() override {
    auto* renderer = gameObject().world().GetSystem<RenderSystem>();
    // An empty `sources` must stop here, since its size is the divisor that picks a particle's
    // source below.
    if (!renderer || sources.empty()) return;
    float t = static_cast<float>(Time::time());
    // Follows the quality preset as the emitters do: a density of 0.5 shows 250 of 500.
    int shown = static_cast<int>(count * Mathf::Clamp01(renderer->quality().current().particleDensity));
    particles_.clear();
    for (int i = 0; i < shown; ++i) {
      // Age as a fraction from 0 to 1, restarting about every 1.43 s. The index shifts the start:
      // at time 0, particle 1 is at 0.618 and particle 2 at 0.236, so they do not rise in one
      // clump.
      float life = std::fmod(t * 0.7f + i * 0.618f, 1.0f);
      Vector3 base = sources[static_cast<size_t>(i) % sources.size()];
      float a = i * 2.4f;
      Vector3 p = base + Vector3{std::cos(a) * 0.3f * life, life * 1.6f, std::sin(a) * 0.3f * life};
      // With age the particle turns redder, fades to nothing and grows from 0.12 to 0.32, so its
      // restart at the source does not show as a jump of a visible sprite.
      particles_.push_back({p, {1.0f, 0.55f - 0.3f * life, 0.15f, 1 - life}, 0.12f + 0.2f * life});
    }
    renderer->SubmitBillboards(particles_, BlendMode::Additive);
  }

 private:
  // Kept between frames so that clearing it reuses the storage instead of allocating each time.
  std::vector<Billboard> particles_;
};

// The interface layer: health bar, money panel, shortcut bar and buttons.
class BenchInterface : public Component {
  SKORRIN_COMPONENT(BenchInterface)
 public:
  void OnLateUpdate() override {
    auto* renderer = gameObject().world().GetSystem<RenderSystem>();
    if (!renderer) return;
    PixelSize s = renderer->screenSize();
    // The layout is written for a window 1080 pixels high and scaled by height; at 720 a length of
    // 30 becomes 20. Since y starts at the bottom, `h - ...` measures down from the top edge.
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height), u = h / 1080.0f;
    Color panel{0.12f, 0.12f, 0.14f, 0.6f}, amber{1.0f, 0.72f, 0.2f, 0.9f}, white{1, 1, 1, 0.85f};
    std::vector<ScreenQuad> quads = {
        {{30 * u, h - 70 * u}, {430 * u, h - 30 * u}, panel},
        {{36 * u, h - 64 * u}, {330 * u, h - 36 * u}, {0.7f, 0.1f, 0.08f, 0.9f}},
        {{w - 330 * u, h - 80 * u}, {w - 30 * u, h - 30 * u}, panel},
        {{w / 2 - 150 * u, h - 90 * u}, {w / 2 + 150 * u, h - 30 * u}, panel},
        {{w / 2 - 2 * u, h / 2 - 12 * u}, {w / 2 + 2 * u, h / 2 + 12 * u}, white},
        {{w / 2 - 12 * u, h / 2 - 2 * u}, {w / 2 + 12 * u, h / 2 + 2 * u}, white},
    };
    // Five slots 100 units wide with gaps of 10. The first runs from 275 to 175 units left of the
    // middle.
    for (int i = 0; i < 5; ++i)
      quads.push_back({{w / 2 + (i - 2.5f) * 110 * u, 20 * u}, {w / 2 + (i - 1.5f) * 110 * u - 10 * u, 120 * u}, panel});
    // Four buttons going left from the right edge, 150 units apart, their centres alternating
    // between 150 and 310 units up.
    for (int i = 0; i < 4; ++i) {
      float cx = w - (120 + i * 150) * u, cy = (150 + (i % 2) * 160) * u;
      quads.push_back({{cx - 60 * u, cy - 60 * u}, {cx + 60 * u, cy + 60 * u}, i == 0 ? amber : panel});
    }
    quads.push_back({{60 * u, 60 * u}, {360 * u, 360 * u}, {0.12f, 0.12f, 0.14f, 0.35f}});
    renderer->SubmitScreenQuads(quads);
  }
};

// `materials` is read by position and needs six entries: 0 to 2 for walls, 3 for the floor, 4 for
// furniture and 5 for the ceiling.
void BuildRoom(World& world, int index, const std::vector<std::shared_ptr<Material>>& materials) {
  GameObject& room = world.CreateObject("Room_" + std::to_string(index));
  const float width = 8, depth = 6, height = 3, wall = 0.2f;
  // Rooms stand 8.2 m apart, so neighbouring side walls touch without overlapping: room 0's ends
  // at x = 4.1, where room 1's begins. The models and fires of the scene are placed with the same
  // 8.2.
  room.transform().SetPosition({index * (width + wall), 0, 0});
  // One unit cube serves every part, and the object's scale gives each its size.
  auto box = MeshBuilder::Box({1, 1, 1});
  auto part = [&](const char* name, Vector3 centre, Vector3 size, int material) {
    GameObject& o = world.CreateObject(name, &room);
    o.transform().SetLocalPosition(centre);
    o.transform().SetLocalScale(size);
    AddMesh(o, box, materials[static_cast<size_t>(material)]);
  };
  int wallMaterial = index % 3;  // tiles, brick or concrete
  part("Floor", {0, -0.05f, 0}, {width, 0.1f, depth}, 3);
  part("Ceiling", {0, height + 0.05f, 0}, {width, 0.1f, depth}, 5);
  part("WallBack", {0, height / 2, depth / 2}, {width, height, wall}, wallMaterial);
  part("WallFront", {0, height / 2, -depth / 2}, {width, height, wall}, wallMaterial);
  // Side walls with a door opening of 1.0 x 2.2 m.
  for (int side = -1; side <= 1; side += 2) {
    // The two pieces cover z from -3 to -0.5 and from 0.5 to 3, and the lintel covers heights 2.2
    // to 3, which leaves the opening between them.
    float x = side * width / 2;
    part("WallSideA", {x, height / 2, -1.75f}, {wall, height, 2.5f}, wallMaterial);
    part("WallSideB", {x, height / 2, 1.75f}, {wall, height, 2.5f}, wallMaterial);
    part("Lintel", {x, 2.6f, 0}, {wall, 0.8f, 1.0f}, wallMaterial);
  }
  // Furniture: tables, shelves, crates.
  for (int k = 0; k < 6; ++k) {
    float x = -3 + k * 1.2f, z = (k % 2 ? 2.2f : -2.2f);
    part("Table", {x, 0.75f, z}, {1.0f, 0.08f, 0.7f}, 4);
    for (int leg = 0; leg < 4; ++leg)
      part("Leg", {x + (leg % 2 ? 0.42f : -0.42f), 0.37f, z + (leg / 2 ? 0.28f : -0.28f)}, {0.07f, 0.74f, 0.07f}, 4);
    part("Crate", {x + 0.2f, 0.2f, -z * 0.5f}, {0.4f, 0.4f, 0.4f}, 4);
  }
  // Combined before the lamp exists, so the bulb keeps its own renderer. The walking models are
  // not children of the room, so they are never merged; merged renderers must not move.
  CombineStaticMeshes(room);

  GameObject& lamp = world.CreateObject("Lamp", &room);
  lamp.transform().SetLocalPosition({0, 2.6f, 0});
  auto& light = lamp.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = {1.0f, 0.8f, 0.55f};
  light.intensity = 1.6f;
  light.range = 7;
  auto bulb = Material::Make("Bulb", {1, 0.95f, 0.8f});
  bulb->emissive = {1, 0.9f, 0.6f};
  bulb->lit = false;
  AddMesh(lamp, MeshBuilder::Sphere(0.08f, 4, 8), bulb);
}

// Needs five meshes (hips, torso, head, arm, leg) and three materials (skin, shirt, trousers) in
// that order.
GameObject& BuildModel(World& world, Vector3 at, int index, const std::vector<std::shared_ptr<Mesh>>& meshes,
                       const std::vector<std::shared_ptr<Material>>& materials) {
  GameObject& root = world.CreateObject("BenchZombie_" + std::to_string(index));
  root.transform().SetPosition(at);
  // Each joint is an empty pivot with the mesh on a child below it, so that turning the joint
  // swings the limb from its end. The 0.6 m arm capsule, offset by -0.3, hangs from 0 to -0.6
  // under the shoulder.
  auto joint = [&](const char* name, GameObject& parent, Vector3 local, int mesh, int material,
                   Vector3 meshOffset) -> GameObject& {
    GameObject& j = world.CreateObject(name, &parent);
    j.transform().SetLocalPosition(local);
    GameObject& shape = world.CreateObject(std::string(name) + "_mesh", &j);
    shape.transform().SetLocalPosition(meshOffset);
    AddMesh(shape, meshes[static_cast<size_t>(mesh)], materials[static_cast<size_t>(material)]);
    return j;
  };
  GameObject& hips = joint("Hips", root, {0, 0.95f, 0}, 0, 1, {0, 0.05f, 0});
  GameObject& spine = joint("Spine_jnt", hips, {0, 0.15f, 0}, 1, 1, {0, 0.3f, 0});
  joint("Head", spine, {0, 0.62f, 0}, 2, 0, {0, 0.12f, 0});
  GameObject& leftArm = joint("LeftArm", spine, {-0.26f, 0.55f, 0}, 3, 0, {0, -0.3f, 0});
  GameObject& rightArm = joint("RightArm", spine, {0.26f, 0.55f, 0}, 3, 0, {0, -0.3f, 0});
  joint("LeftForearm", leftArm, {0, -0.55f, 0}, 3, 0, {0, -0.25f, 0});
  joint("RightForearm", rightArm, {0, -0.55f, 0}, 3, 0, {0, -0.25f, 0});
  GameObject& leftLeg = joint("LeftLeg", hips, {-0.12f, 0, 0}, 4, 2, {0, -0.22f, 0});
  GameObject& rightLeg = joint("RightLeg", hips, {0.12f, 0, 0}, 4, 2, {0, -0.22f, 0});
  joint("LeftShin", leftLeg, {0, -0.45f, 0}, 4, 2, {0, -0.22f, 0});
  joint("RightShin", rightLeg, {0, -0.45f, 0}, 4, 2, {0, -0.22f, 0});
  auto& walker = root.AddComponent<BenchWalker>();
  walker.phase = index * 0.77f;
  walker.centre = at;
  // Forearms and shins are left out: as children of these four they swing along with them.
  walker.limbs = {Ref<GameObject>(leftArm), Ref<GameObject>(rightArm), Ref<GameObject>(leftLeg),
                  Ref<GameObject>(rightLeg)};
  return root;
}

}  // namespace

void BuildRenderBenchScene(World& world) {
  world.BeginBuild();
  // BuildRoom picks from this list by index, so the order must not change without changing it too.
  std::vector<std::shared_ptr<Material>> room = {
      Material::Make("Tiles", {0.95f, 0.92f, 0.85f}, TexturePattern::Tiles),
      Material::Make("Brick", {1, 1, 1}, TexturePattern::Brick),
      Material::Make("Concrete", {1, 1, 1}, TexturePattern::Concrete),
      Material::Make("Planks", {1, 1, 1}, TexturePattern::WoodPlanks),
      Material::Make("Walnut", {0.6f, 0.42f, 0.3f}, TexturePattern::WoodPlanks),
      Material::Make("Plaster", {0.7f, 0.68f, 0.62f}),
  };
  for (int i = 0; i < 10; ++i) BuildRoom(world, i, room);

  std::vector<std::shared_ptr<Mesh>> parts = {
      MeshBuilder::Box({0.36f, 0.25f, 0.22f}), MeshBuilder::Box({0.46f, 0.6f, 0.26f}),
      MeshBuilder::Box({0.24f, 0.26f, 0.24f}), MeshBuilder::Capsule(0.06f, 0.6f, 6),
      MeshBuilder::Capsule(0.08f, 0.5f, 6)};
  std::vector<std::shared_ptr<Material>> skins = {
      Material::Make("ZombieSkin", {0.8f, 0.9f, 0.75f}, TexturePattern::ZombieSkin),
      Material::Make("Shirt", {0.35f, 0.38f, 0.36f}),
      Material::Make("Trousers", {0.25f, 0.24f, 0.28f}),
  };
  for (int i = 0; i < 40; ++i) {
    // The remainder picks the room and `i / 10` the place in it. Model 23 goes to room 3, place 2:
    // x = 24.6 + 2.6 - 0.6 = 26.6, z = -1.2.
    int r = i % 10;
    // Four to a room, walking circles around points 2 m and more ahead of the player.
    BuildModel(world, {r * 8.2f + (i / 10) * 1.3f - 0.6f, 0, (i / 10 % 2 ? 1.2f : -1.2f)}, i, parts, skins);
  }

  GameObject& moon = world.CreateObject("Moon");
  moon.transform().SetEulerAngles({50, 30, 0});
  auto& moonLight = moon.AddComponent<Light>();
  moonLight.type = LightType::Directional;
  moonLight.color = {0.55f, 0.6f, 0.8f};
  moonLight.intensity = 0.5f;

  GameObject& effects = world.CreateObject("BenchEffects");
  auto& particles = effects.AddComponent<BenchParticles>();
  // Fires in every second room, five in all, so at full density each gets 100 of the 500
  // particles.
  for (int r = 0; r < 10; r += 2) particles.sources.push_back({r * 8.2f + 2.5f, 0.1f, 1.5f});
  effects.AddComponent<BenchInterface>();

  GameObject& sign = world.CreateObject("Cost_Level_2");
  sign.transform().SetPosition({3.9f, 2.4f, 0});
  sign.transform().SetEulerAngles({0, 90, 0});
  auto& text = sign.AddComponent<TextMesh>();
  text.text = "$1500";
  text.color = {1, 0.75f, 0.2f};

  GameObject& player = world.CreateObject("PlayerCamera");
  // Camera::main() finds the camera by this tag, and the nearest point lights are chosen from its
  // position.
  player.SetTag("MainCamera");
  // At eye height near the left wall of room 0, turned to look along +x, so the view runs through
  // the whole row of doorways at z = 0.
  player.transform().SetPosition({-3, 1.65f, 0});
  player.transform().SetEulerAngles({8, 90, 0});
  auto& camera = player.AddComponent<Camera>();
  // Everything but layer 8, which the items camera alone draws. The two masks and the layer of the
  // weapon and its flash must agree, or the weapon is drawn twice or not at all.
  camera.cullingMask = ~(1u << 8);
  GameObject& items = world.CreateObject("ItemsCamera", &player);
  auto& itemsCamera = items.AddComponent<Camera>();
  itemsCamera.depth = 1;
  // Keeps the world's image but drops its depth, so a wall closer than the gun cannot hide it.
  itemsCamera.clearFlags = CameraClear::DepthOnly;
  itemsCamera.cullingMask = 1u << 8;
  itemsCamera.fieldOfView = 55;
  itemsCamera.fog = false;
  GameObject& gun = world.CreateObject("HeldWeapon", &items);
  gun.SetLayer(8);
  gun.transform().SetLocalPosition({0.25f, -0.22f, 0.5f});
  AddMesh(gun, MeshBuilder::Box({0.08f, 0.12f, 0.5f}), Material::Make("Gun", {1, 1, 1}, TexturePattern::Metal));
  GameObject& flash = world.CreateObject("MuzzleFlash", &gun);
  flash.SetLayer(8);
  // The gun is 0.5 m long about its middle, so its front end is at 0.25 and the flash sits 7 cm
  // beyond it.
  flash.transform().SetLocalPosition({0, 0.02f, 0.32f});
  flash.AddComponent<SpriteRenderer>().color = {1, 0.8f, 0.4f, 0.9f};
  world.EndBuild();
}

}  // namespace platform
