// Headless: visibility, camera rays and quality presets need no GL context.
#include <gtest/gtest.h>

#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderApp.h"
#include "platform/render/TrailRenderer.h"

using namespace platform;

namespace {

struct HeadlessScene : ::testing::Test {
  World world;
  RenderSystem& renderer = AddHeadlessRenderSystem(world, {1280, 720});
  Camera* camera = nullptr;
  void SetUp() override {
    GameObject& eye = world.CreateObject("PlayerCamera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 1.65f, 0});
    camera = &eye.AddComponent<Camera>();
  }
  MeshRenderer& Box(Vector3 at, int layer = 0) {
    GameObject& o = world.CreateObject("Box");
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    return AddMesh(o, MeshBuilder::Box({1, 1, 1}), Material::Make("Grey", {0.5f, 0.5f, 0.5f}));
  }
  void Frame() { world.RunFrame(1.0 / 60); }
};

TEST_F(HeadlessScene, VisibilityFollowsTheActiveCamerasEachFrame) {
  MeshRenderer& ahead = Box({0, 1.65f, 10});
  MeshRenderer& behind = Box({0, 1.65f, -10});
  MeshRenderer& farOff = Box({0, 1.65f, 500});           // beyond the far plane
  MeshRenderer& aside = Box({50, 1.65f, 10});            // outside the field of view
  MeshRenderer& edge = Box({0, 1.65f + 5.3f, 10});       // half inside the top edge
  MeshRenderer& heldItem = Box({0, 1.65f, 2}, 8);        // a layer the camera does not draw
  camera->cullingMask = ~(1u << 8);
  Frame();
  EXPECT_TRUE(ahead.isVisible());
  EXPECT_FALSE(behind.isVisible());
  EXPECT_FALSE(farOff.isVisible());
  EXPECT_FALSE(aside.isVisible());
  EXPECT_TRUE(edge.isVisible());
  EXPECT_FALSE(heldItem.isVisible());

  // Turning round swaps front and back at the next frame.
  camera->transform().SetEulerAngles({0, 180, 0});
  Frame();
  EXPECT_FALSE(ahead.isVisible());
  EXPECT_TRUE(behind.isVisible());

  // A second camera counts too; a deactivated one does not.
  GameObject& second = world.CreateObject("ItemsCamera");
  second.transform().SetPosition({0, 1.65f, 0});
  auto& items = second.AddComponent<Camera>();
  items.cullingMask = 1u << 8;
  Frame();
  EXPECT_TRUE(heldItem.isVisible());
  second.SetActive(false);
  Frame();
  EXPECT_FALSE(heldItem.isVisible());
}

TEST_F(HeadlessScene, HiddenOrInactiveRenderersAreNotVisible) {
  MeshRenderer& box = Box({0, 1.65f, 5});
  Frame();
  ASSERT_TRUE(box.isVisible());
  box.SetEnabled(false);
  Frame();
  EXPECT_FALSE(box.isVisible());
  box.SetEnabled(true);
  box.gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(box.isVisible());
  // With no active camera nothing is visible.
  box.gameObject().SetActive(true);
  camera->SetEnabled(false);
  Frame();
  EXPECT_FALSE(box.isVisible());
}

TEST_F(HeadlessScene, VisibilityUsesTheWorldPoseOfJointedParts) {
  // A part hanging off a parent that moves out of view goes with it.
  GameObject& body = world.CreateObject("Zombie");
  body.transform().SetPosition({0, 0, 8});
  GameObject& arm = world.CreateObject("LeftArm", &body);
  arm.transform().SetLocalPosition({0, 1.4f, 0});
  auto& part = AddMesh(arm, MeshBuilder::Capsule(0.06f, 0.6f), Material::Make("Skin", Color::Green()));
  Frame();
  EXPECT_TRUE(part.isVisible());
  body.transform().SetPosition({0, 0, -8});
  Frame();
  EXPECT_FALSE(part.isVisible());
}

TEST_F(HeadlessScene, ScreenPointsAndRaysAgree) {
  camera->transform().SetEulerAngles({10, 30, 0});
  Ray centre = camera->ScreenPointToRay({640, 360});
  EXPECT_EQ(centre.origin, camera->transform().position());
  EXPECT_EQ(centre.direction, camera->transform().forward());
  // Any screen point's ray leads back to the same screen point.
  const Vector2 points[] = {{0, 0}, {1280, 720}, {100, 600}, {1000, 50}};
  for (Vector2 p : points) {
    Ray ray = camera->ScreenPointToRay(p);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    Vector3 screen = camera->WorldToScreenPoint(ray.GetPoint(7));
    EXPECT_NEAR(screen.x, p.x, 0.05f);
    EXPECT_NEAR(screen.y, p.y, 0.05f);
    EXPECT_GT(screen.z, 0);
  }
  // Right of centre on screen is to the camera's right; up is up.
  Vector3 right = camera->WorldToScreenPoint(camera->transform().position() + camera->transform().forward() * 5 +
                                             camera->transform().right());
  EXPECT_GT(right.x, 640);
  EXPECT_NEAR(right.y, 360, 0.5f);
  EXPECT_LT(camera->WorldToScreenPoint(camera->transform().position() - camera->transform().forward()).z, 0);
  EXPECT_EQ(Camera::main(), camera);
}

TEST_F(HeadlessScene, QualityPresetsSwitchAtOnceAndClampBadLevels) {
  QualitySettings& quality = renderer.quality();
  ASSERT_EQ(quality.names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
  EXPECT_EQ(quality.level(), QualitySettings::DefaultLevel);
  for (int level = 0; level < 4; ++level) {
    quality.SetLevel(level);
    float scale = quality.current().renderScale;
    EXPECT_EQ(renderer.renderSize(),
              (PixelSize{static_cast<int>(std::lround(1280 * scale)), static_cast<int>(std::lround(720 * scale))}))
        << quality.current().name;
  }
  quality.SetLevel(17);  // a stored level from a build with more presets
  EXPECT_EQ(quality.level(), 3);
  quality.SetLevel(-2);
  EXPECT_EQ(quality.level(), 0);
  EXPECT_TRUE(quality.SetLevelByName("high"));
  EXPECT_EQ(quality.level(), 2);
  EXPECT_FALSE(quality.SetLevelByName("Cinematic"));
  EXPECT_EQ(quality.level(), 2);
  // Presets rise in cost.
  for (int level = 1; level < 4; ++level)
    EXPECT_GE(quality.presets()[level].renderScale, quality.presets()[level - 1].renderScale);
}

TEST_F(HeadlessScene, TrailKeepsRecentPositionsOnly) {
  GameObject& tracer = world.CreateObject("Tracer");
  auto& trail = tracer.AddComponent<TrailRenderer>();
  trail.time = 0.25f;
  for (int i = 0; i < 30; ++i) {  // 0.5 s at 1/60 s, moving 0.1 m a frame
    tracer.transform().SetPosition({0, 1.65f, 2 + i * 0.1f});
    Frame();
  }
  // Points older than 0.25 s are gone: about 15 frames' worth remain.
  ASSERT_GE(trail.points().size(), 14u);
  EXPECT_LE(trail.points().size(), 17u);
  EXPECT_EQ(trail.points().back().position, (Vector3{0, 1.65f, 4.9f}));
  EXPECT_TRUE(trail.isVisible());
  // Standing still adds nothing new; the trail then drains away.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_LE(trail.points().size(), 1u);
  tracer.SetActive(false);
  EXPECT_TRUE(trail.points().empty());
}

TEST_F(HeadlessScene, ScreenshotWithoutAWindowFailsCleanly) {
  EXPECT_FALSE(renderer.drawing());
  EXPECT_FALSE(renderer.RequestScreenshot("never.png"));
  Frame();
  EXPECT_TRUE(renderer.lastFrame().pixels.empty());
}

}  // namespace
