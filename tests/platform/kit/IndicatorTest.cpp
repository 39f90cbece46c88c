/*
 * Checks the two on-screen indicators, arrows to targets out of view and markers for damage,
 * against a camera at the origin looking along +z. The fixture builds a 1280 x 720 screen with a
 * headless renderer and a stretched layer that the indicators fill with child images. The tests
 * run frames, then read the counts and inspect those children's position, sprite and colour.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kit/Indicators.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderApp.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

struct IndicatorTest : ::testing::Test {
  World world;
  GameObject* eye = nullptr;
  GameObject* layer = nullptr;
  void SetUp() override {
    auto ui = std::make_unique<UiSystem>();
    // The size is set before the move below, which leaves `ui` empty.
    ui->SetScreenSize(1280, 720);
    world.AddSystem(std::move(ui));
    AddHeadlessRenderSystem(world, {1280, 720});
    eye = &world.CreateObject("PlayerCamera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<UiRect>().Stretch();
    layer = &world.CreateObject("Indicators", &canvas);
    layer->AddComponent<UiRect>().Stretch();
  }
  void Frame() { world.RunFrame(1.0 / 60); }
};

TEST_F(IndicatorTest, ArrowsShowOnlyForTargetsOffScreenOrBehind) {
  OffScreenIndicator& arrows = layer->AddComponent<OffScreenIndicator>();
  GameObject& ahead = world.CreateObject("Ahead");
  ahead.transform().SetPosition({0, 0, 10});
  GameObject& behind = world.CreateObject("Behind");
  behind.transform().SetPosition({-3, 0, -10});
  GameObject& aside = world.CreateObject("Aside");
  // 40 m right and only 5 m ahead is about 83 degrees off the view axis, so this target is in
  // front of the camera yet off screen.
  aside.transform().SetPosition({40, 0, 5});
  arrows.AddTarget(ahead);
  arrows.AddTarget(ahead);  // once only
  Frame();
  EXPECT_EQ(arrows.targetCount(), 1);
  EXPECT_EQ(arrows.visibleArrows(), 0);
  arrows.AddTarget(behind);
  arrows.AddTarget(aside);
  Frame();
  EXPECT_EQ(arrows.visibleArrows(), 2);
  // The arrow for the target far to the right sits at the right edge and points right.
  GameObject* rightArrow = nullptr;
  // Inactive children are skipped, and of the two arrows showing only the one for Aside is
  // expected right of centre, since Behind lies at x = -3.
  for (Transform* child : layer->transform().children())
    if (child->gameObject().activeSelf() && child->gameObject().GetComponent<UiRect>()->anchoredPosition.x > 0)
      rightArrow = &child->gameObject();
  ASSERT_NE(rightArrow, nullptr);
  EXPECT_EQ(rightArrow->GetComponent<Image>()->sprite, "arrow_0");
  arrows.RemoveTarget(aside);
  // Destroying a target is enough to drop it: with Aside removed by hand, the count falls from
  // three to one.
  world.Destroy(behind);
  Frame();
  Frame();
  EXPECT_EQ(arrows.visibleArrows(), 0);
  EXPECT_EQ(arrows.targetCount(), 1);
}

TEST_F(IndicatorTest, DamageMarkerPointsTowardTheAttackerAndFades) {
  DamageIndicator& damage = layer->AddComponent<DamageIndicator>();
  damage.SetIndicator(nullptr);
  Frame();
  EXPECT_EQ(damage.activeMarkers(), 0);

  GameObject& zombie = world.CreateObject("Zombie");
  zombie.transform().SetPosition({-5, 0, 0});  // to the left of a camera looking along +z
  damage.SetIndicator(&zombie);
  Frame();
  ASSERT_EQ(damage.activeMarkers(), 1);
  GameObject* marker = nullptr;
  for (Transform* child : layer->transform().children()) marker = &child->gameObject();
  ASSERT_NE(marker, nullptr);
  EXPECT_LT(marker->GetComponent<UiRect>()->anchoredPosition.x, -200);
  EXPECT_EQ(marker->GetComponent<Image>()->sprite, "arrow_8");  // pointing left
  float alphaEarly = marker->GetComponent<Image>()->color.a;
  // With the first frame this makes 61 frames, about one second; the 61 frames further down bring
  // it to 122, just past two seconds, when the marker has to be gone.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_LT(marker->GetComponent<Image>()->color.a, alphaEarly * 0.6f);
  for (int i = 0; i < 61; ++i) Frame();
  EXPECT_EQ(damage.activeMarkers(), 0);
}

}  // namespace
