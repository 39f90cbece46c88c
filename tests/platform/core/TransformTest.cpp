#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/World.h"

using namespace platform;

// A pose of several bones: every moved subtree reads as moved, world values match
// setting them one by one, and an unchanged pose moves nothing.
TEST(TransformTest, PosesMoveEverySubtreeOnceAndLeaveUnchangedOnesAlone) {
  World world;
  GameObject& hips = world.CreateObject("Hips");
  GameObject& spine = world.CreateObject("Spine", &hips);
  GameObject& head = world.CreateObject("Head", &spine);
  GameObject& mesh = world.CreateObject("Mesh", &head);
  GameObject& other = world.CreateObject("Other");
  mesh.transform().SetLocalPosition({0, 0.1f, 0});
  const Quaternion turn = Quaternion::Euler({0, 90, 0});

  auto versions = [&] {
    return std::vector<uint64_t>{hips.transform().version(), spine.transform().version(),
                                 head.transform().version(), mesh.transform().version(),
                                 other.transform().version()};
  };
  const std::vector<uint64_t> before = versions();
  Transform::SetLocalPoses({{&hips.transform(), {0, 1, 0}, turn},
                            {&head.transform(), {0, 0.5f, 0}, Quaternion::Identity()},
                            {&spine.transform(), {0, 0.2f, 0}, Quaternion::Identity()}});
  const std::vector<uint64_t> after = versions();
  for (int i = 0; i < 4; ++i) EXPECT_NE(after[i], before[i]) << "transform " << i << " moved";
  EXPECT_EQ(after[4], before[4]) << "outside the pose";
  EXPECT_NEAR(mesh.transform().position().y, 1.8f, 1e-5f);
  EXPECT_NEAR(mesh.transform().forward().x, 1.0f, 1e-5f);

  Transform::SetLocalPoses({{&hips.transform(), {0, 1, 0}, turn}, {&head.transform(), {0, 0.5f, 0}, {}}});
  EXPECT_EQ(versions(), after) << "the same pose again moves nothing";

  const float nan = std::numeric_limits<float>::quiet_NaN();
  Transform::SetLocalPoses({{&spine.transform(), {nan, 0, 0}, turn}});
  EXPECT_EQ(spine.transform().localPosition().y, 0.2f) << "a non-finite position is refused";
  EXPECT_NEAR(std::fabs(Quaternion::Dot(spine.transform().localRotation(), turn)), 1.0f, 1e-6f);
}
