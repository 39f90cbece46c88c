/*
 * Places blood marks in a small room made of colliders and checks where they land, what they
 * ignore and how they age. Splatter takes a point and a direction and is expected to mark the
 * surface behind and the floor below, while Pool marks the floor alone. The marks are children of
 * the decals object, so the tests read them back from its transform. Running frames is what ages
 * them.
 */
#include "content/BloodDecals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/TestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

// A floor at y = 0 and a wall whose face is the plane z = 3, facing -z.
class BloodDecalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsSystem::Of(world_);
    // A box is placed by its centre: -0.1 plus half of 0.2 puts the floor's top at 0, and 3.1
    // minus half of 0.2 puts the wall's face at 3.
    Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    Box("Wall", {0, 1.5f, 3.1f}, {20, 3, 0.2f});
    decals_ = &content::BuildBloodDecals(world_);
    Frames(1);
  }
  void TearDown() override { world_.Clear(); }

  GameObject& Box(const char* name, Vector3 at, Vector3 size) {
    GameObject& o = world_.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
  void Frames(int count, double dt = 1.0 / 30) {
    for (int i = 0; i < count; ++i) world_.RunFrame(dt);
  }
  // Returns active marks in child order, so a newly made mark comes last. After a mark is reused
  // this order no longer tells its age.
  std::vector<GameObject*> Marks() const {
    std::vector<GameObject*> out;
    for (Transform* child : decals_->transform().children())
      if (child->gameObject().activeSelf()) out.push_back(&child->gameObject());
    return out;
  }
  // A mark faces along its local +z axis, turned here into world space.
  static Vector3 Facing(const GameObject& mark) { return mark.transform().rotation() * Vector3{0, 0, 1}; }

  testing_support::LogCapture log_;
  World world_;
  content::BloodDecals* decals_ = nullptr;
};

TEST_F(BloodDecalsTest, AHitSplashesTheWallBehindAndDropsOnTheFloor) {
  decals_->Splatter({0, 1.2f, 1.5f}, {0, 0, 1});
  const auto marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  const GameObject& wall = *marks[0];
  const GameObject& floor = *marks[1];
  EXPECT_NEAR(Facing(wall).z, -1, 1e-3f) << "lies on the wall, facing the room";
  // The gap must lie between 0 and 0.02: a mark level with the wall would flicker against it, and
  // one further out would seem to float.
  EXPECT_GT(3.0f - wall.transform().position().z, 0.0f) << "lifted off the wall, not inside it";
  EXPECT_LT(3.0f - wall.transform().position().z, 0.02f);
  EXPECT_NEAR(wall.transform().position().y, 1.2f, 1e-3f);
  EXPECT_NEAR(Facing(floor).y, 1, 1e-3f);
  EXPECT_NEAR(floor.transform().position().x, 0, 1e-3f);
  EXPECT_NEAR(floor.transform().position().z, 1.5f, 1e-3f);
  auto* renderer = wall.GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->material->texture, TexturePattern::BloodSplat);
  EXPECT_EQ(renderer->material->blend, BlendMode::Alpha);
  EXPECT_FALSE(renderer->castShadows);
  // The fade changes the material's alpha, so a shared material would fade both marks together.
  EXPECT_NE(renderer->material, marks[1]->GetComponent<MeshRenderer>()->material) << "each mark fades alone";
}

TEST_F(BloodDecalsTest, MarksLeaveTheGamesRandomDrawsAlone) {
  Random::Seed(11);
  const uint64_t expected = Random::NextBits();
  Random::Seed(11);
  decals_->Splatter({0, 1.2f, 1.5f}, {0, 0, 1});
  decals_->Pool({0, 1, 1});
  // Two marks from the splash and one from the pool. This shows that marks were really placed
  // before the random draws are compared.
  EXPECT_EQ(decals_->placed, 3);
  EXPECT_EQ(Random::NextBits(), expected);
}

TEST_F(BloodDecalsTest, MarksSkipZombiesLooseBodiesAndTriggersAndStayWithinReach) {
  // The three boxes stand one behind another between the hit at z = 1 and the wall, with near
  // faces at 1.85, 2.35 and 2.75. A mark on one of them would miss z = 3 by far more than 0.02.
  GameObject& zombie = Box("Zombie", {0, 1.2f, 2.0f}, {1, 1, 0.3f});
  zombie.SetTag("Enemy");
  GameObject& crate = Box("Crate", {0, 1.2f, 2.5f}, {1, 1, 0.3f});
  crate.AddComponent<Rigidbody>().isKinematic = true;
  GameObject& trigger = Box("Volume", {0, 1.2f, 2.8f}, {1, 1, 0.1f});
  trigger.GetComponent<BoxCollider>()->isTrigger = true;
  Frames(1);
  decals_->Splatter({0, 1.2f, 1.0f}, {0, 0, 1});
  auto marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NEAR(marks[0]->transform().position().z, 3.0f, 0.02f) << "on the wall behind them";

  // Shot away from the wall: nothing within reach, only the drop below.
  decals_->Splatter({0, 1.2f, 1.0f}, {0, 0, -1});
  marks = Marks();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_NEAR(Facing(*marks[2]).y, 1, 1e-3f);
}

TEST_F(BloodDecalsTest, ThePoolIsCappedReusesTheOldestAndFadesOut) {
  decals_->maxDecals = 4;
  decals_->lifetime = 10;
  decals_->fadeSeconds = 4;
  // With a cap of 4, the pools at x = 4 and 5 take over the marks from x = 0 and 1. No frame runs
  // in between, so the marks share one age.
  for (int i = 0; i < 6; ++i) decals_->Pool({static_cast<float>(i), 1, 0});
  EXPECT_EQ(decals_->placed, 6);
  EXPECT_EQ(decals_->ActiveCount(), 4);
  EXPECT_EQ(decals_->transform().children().size(), 4u) << "no mark is made beyond the cap";
  std::vector<long> xs;
  for (GameObject* mark : Marks()) xs.push_back(std::lround(mark->transform().position().x));
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<long>{2, 3, 4, 5})) << "the two oldest were taken again";

  // Needs an active mark, so the check after the fade counts marks instead of calling this.
  auto alpha = [&] { return Marks()[0]->GetComponent<MeshRenderer>()->material->baseColor.a; };
  // The fade takes the last 4 of 10 seconds and so begins at 6 s. At 8 s alpha is (10 - 8) / 4 =
  // 0.5, and a frame of 0.1 s shifts it by 0.025, within the tolerance.
  Frames(60, 0.1);  // 6 s: whole
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  Frames(20, 0.1);  // 8 s: half-way through the fade
  EXPECT_NEAR(alpha(), 0.5f, 0.05f);
  Frames(25, 0.1);  // past 10 s: gone
  EXPECT_EQ(decals_->ActiveCount(), 0);
}

}  // namespace
