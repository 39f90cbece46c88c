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

// Marking skips subtrees that are stale already, but a version read in between
// always changes again at the next move above it, however deep, and world values
// (matrix first, rotation asked for later) follow every move.
TEST(TransformTest, AVersionReadBetweenMovesSeesTheNextMove) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& arm = world.CreateObject("Arm", &root);
  GameObject& hand = world.CreateObject("Hand", &arm);
  hand.transform().SetLocalPosition({0, 0, 1});

  const uint64_t first = hand.transform().version();
  root.transform().SetLocalPosition({1, 0, 0});
  root.transform().SetLocalPosition({2, 0, 0});  // the hand is stale already and unread
  const uint64_t second = hand.transform().version();
  EXPECT_NE(second, first);
  root.transform().SetLocalPosition({3, 0, 0});
  EXPECT_NE(hand.transform().version(), second) << "read since the last move";

  const uint64_t armVersion = arm.transform().version();
  const uint64_t handVersion = hand.transform().version();
  root.transform().SetLocalRotation(Quaternion::Euler({0, 90, 0}));
  EXPECT_NE(arm.transform().version(), armVersion);
  EXPECT_NE(hand.transform().version(), handVersion);

  EXPECT_NEAR(hand.transform().localToWorldMatrix().m[3][0], 4.0f, 1e-5f);
  arm.transform().SetLocalRotation(Quaternion::Euler({0, 90, 0}));
  EXPECT_NEAR(hand.transform().position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(hand.transform().position().z, -1.0f, 1e-5f);
  EXPECT_NEAR(hand.transform().forward().z, -1.0f, 1e-5f) << "two quarter turns";
  EXPECT_NEAR(arm.transform().forward().z, -1.0f, 1e-5f);
  EXPECT_NEAR(root.transform().forward().x, 1.0f, 1e-5f);
}
