/*
 * Compares the navigation meshes built into the program with ones made from the scenes now, byte
 * for byte and by their answers. A bake is found by a key that depends on the scene's geometry, so
 * changed geometry falls back to a normal build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "../menu/MenuWorld.h"
#include "app/BakedNavMeshes.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"

using namespace platform;

namespace {

struct BakedNavMeshTest : ::testing::TestWithParam<const char*> {
  // The bakes in use are shared by all worlds, so they are withdrawn after each scene.
  void TearDown() override { NavMesh::UseBaked({}); }
};

// Returns a pointer to the entry itself, or null when no bake has the key.
const BakedNavMesh* FindBaked(uint64_t key) {
  for (const BakedNavMesh& baked : app::BakedNavMeshes())
    if (baked.key == key) return &baked;
  return nullptr;
}

// The bake holds exactly what a fresh build of the scene gives today, and a
// scene load with the bake in use takes it and answers the same queries.
TEST_P(BakedNavMeshTest, TheBakedMeshEqualsAFreshBuildAndIsTakenAtLoad) {
  const std::string scene = GetParam();
  NavMeshBake fresh;
  float freshPath = 0;
  int freshPolygons = 0;
  {
    testing_support::MenuWorld w;
    w.Load(scene);
    NavigationSystem& navigation = NavigationSystem::Of(w.world());
    // If this mesh came from a bake, the comparison would only hold the bake against itself.
    EXPECT_FALSE(navigation.fromBake());
    ASSERT_TRUE(navigation.Bake(fresh));
    freshPolygons = navigation.polygonCount();
    freshPath = navigation.PathLength({-3, 0, 2}, {4, 0, 6});
  }
  const BakedNavMesh* baked = FindBaked(fresh.key);
  ASSERT_NE(baked, nullptr) << scene << ": no baked mesh for the scene's current geometry";
  // Sizes come first because the comparison reads as many bytes from the bake as the fresh mesh
  // has.
  ASSERT_EQ(baked->size, fresh.bytes.size());
  EXPECT_TRUE(std::equal(fresh.bytes.begin(), fresh.bytes.end(), baked->data)) << scene << ": the bake differs";

  NavMesh::UseBaked(app::BakedNavMeshes());
  testing_support::MenuWorld w;
  w.Load(scene);
  NavigationSystem& navigation = NavigationSystem::Of(w.world());
  EXPECT_TRUE(navigation.fromBake());
  EXPECT_EQ(navigation.polygonCount(), freshPolygons);
  EXPECT_FLOAT_EQ(navigation.PathLength({-3, 0, 2}, {4, 0, 6}), freshPath);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BakedNavMeshTest, ::testing::Values("MenuScene", "GameScene"));

// A scene whose geometry differs from every bake is built as before.
TEST(BakedNavMeshFallbackTest, AChangedSceneIsBuiltAfresh) {
  NavMesh::UseBaked(app::BakedNavMeshes());
  testing_support::MenuWorld w;
  w.Load("MenuScene");
  NavigationSystem& navigation = NavigationSystem::Of(w.world());
  // Proves that the bake fitted before the ground moved, so the later rebuild is due to the move.
  ASSERT_TRUE(navigation.fromBake());
  GameObject* ground = w.world().Find("Ground");
  ASSERT_NE(ground, nullptr);
  ground->transform().SetLocalPosition({0, -0.1f, 11});
  EXPECT_TRUE(navigation.Build());
  EXPECT_FALSE(navigation.fromBake());
  EXPECT_TRUE(navigation.HasMesh());
  NavMesh::UseBaked({});
}

}  // namespace
