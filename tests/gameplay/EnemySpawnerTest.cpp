#include "gameplay/EnemySpawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "balance/BalanceSettings.h"
#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "platform/TestSupport.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefStore.h"

namespace {

using game::DamageManager;
using game::EnemySpawner;
using game::GameplayManager;
using platform::GameObject;
using platform::Vector3;

constexpr double Frame = 1.0 / 60.0;

// A floor, a gameplay manager outside any wave cycle, and spawners whose
// zombies are bare "Enemy" objects with a health component, placed inactive.
class EnemySpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    ASSERT_TRUE(game::BalanceSettings::GetSettings());
    platform::Random::Seed(5);
    world_.BeginBuild();
    GameObject& floor = world_.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<platform::BoxCollider>().size = {200, 1, 200};
    world_.CreateObject("Player").SetTag("Player");
    manager_ = &world_.CreateObject("GameplayManager").AddComponent<GameplayManager>();
    manager_->levels.resize(2);
    world_.EndBuild();
    world_.RunFrame(Frame);
    manager_->StopGame();  // the test drives the counts
    manager_->StopAllSequences();
    manager_->zombiesCount = {100, 100, 100};
  }
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
  }

  EnemySpawner& Spawner(const std::string& name, int kind, int pool, Vector3 at = {0, 2, 0},
                        Vector3 scale = {1, 1, 1}) {
    GameObject& object = world_.CreateObject(name);
    object.SetTag("EnemySpawner");
    object.transform().SetPosition(at);
    object.transform().SetLocalScale(scale);
    auto& spawner = object.AddComponent<EnemySpawner>();
    spawner.spawnLevel = kind;
    spawner.timeSpawn = 0.1f;
    for (int i = 0; i < pool; ++i) {
      GameObject& zombie = world_.CreateObject(name + "_Zombie_" + std::to_string(i));
      zombie.SetTag("Enemy");
      zombie.AddComponent<DamageManager>().zombieLevel = kind;
      zombie.SetActive(false);
      spawner.enemyObjects.emplace_back(&zombie);
    }
    world_.RunFrame(Frame);  // started
    return spawner;
  }
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }
  // Every zombie of the spawner dies and its body is taken away, so each can come again.
  static void ClearBodies(EnemySpawner& spawner) {
    for (auto& ref : spawner.enemyObjects) ref->SetActive(false);
  }
  static int Alive(const std::vector<EnemySpawner*>& spawners) {
    int alive = 0;
    for (EnemySpawner* spawner : spawners)
      for (auto& ref : spawner->enemyObjects)
        if (ref->activeSelf() && !ref->GetComponent<DamageManager>()->isDead) ++alive;
    return alive;
  }

  testing_support::TempDir dir_;
  platform::World world_;
  GameplayManager* manager_ = nullptr;
};

TEST_F(EnemySpawnerTest, ALifetimeLimitOfFiveSpawnsFiveTimesAtMost) {
  EnemySpawner& spawner = Spawner("Limited", 1, 3);
  spawner.allObject = 5;
  for (int round = 0; round < 10; ++round) {
    RunSeconds(1);
    ClearBodies(spawner);
  }
  EXPECT_EQ(spawner.currentObject, 5);
  EXPECT_EQ(spawner.spawnList.size(), 5u);

  // No limit: the same pool keeps coming back.
  EnemySpawner& open = Spawner("Open", 2, 3);
  for (int round = 0; round < 10; ++round) {
    RunSeconds(1);
    ClearBodies(open);
  }
  EXPECT_GT(open.currentObject, 10);
}

TEST_F(EnemySpawnerTest, AnObjectSpawnedTwiceCountsTwiceAgainstTheActiveLimit) {
  EnemySpawner& spawner = Spawner("Single", 1, 1);
  spawner.maxObject = 2;
  RunSeconds(0.5);
  ASSERT_EQ(spawner.currentObject, 1);
  ClearBodies(spawner);
  RunSeconds(0.5);
  ASSERT_EQ(spawner.currentObject, 2);  // the same object, listed twice
  ASSERT_EQ(spawner.spawnList.size(), 2u);
  EXPECT_EQ(spawner.spawnList[0].Get(), spawner.spawnList[1].Get());
  EXPECT_EQ(spawner.objectsNumber, 2);

  // With a second, inactive object in the pool the spawner still waits: the
  // one active object already fills both places.
  GameObject& second = world_.CreateObject("Single_Zombie_1");
  second.SetTag("Enemy");
  second.AddComponent<DamageManager>();
  second.SetActive(false);
  spawner.enemyObjects.emplace_back(&second);
  RunSeconds(2);
  EXPECT_EQ(spawner.currentObject, 2);
  EXPECT_FALSE(second.activeSelf());

  // Raised to 3, the second object comes.
  spawner.maxObject = 3;
  RunSeconds(2);
  EXPECT_TRUE(second.activeSelf());
  EXPECT_EQ(spawner.objectsNumber, 3);
}

TEST_F(EnemySpawnerTest, SpawnPointsLieInTheAreaOnTheGround) {
  struct Case {
    Vector3 scale;
    int minX, maxX, minZ, maxZ;  // offsets from the spawner, whole units
  };
  const Case cases[] = {
      {{1, 1, 1}, 0, 0, 0, 0},
      {{1.9f, 3, 0.5f}, 0, 0, 0, 0},  // halves below 1 truncate to 0
      {{4, 1, 6}, -2, 1, -3, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const Vector3 at{10.0f * static_cast<float>(n), 3, 5};
    EnemySpawner& spawner = Spawner("Area" + std::to_string(n++), 1, 6, at, c.scale);
    std::set<std::pair<int, int>> seen;
    for (int round = 0; round < 200; ++round) {
      RunSeconds(0.5);
      for (auto& ref : spawner.enemyObjects) {
        if (!ref->activeSelf()) continue;
        const Vector3 p = ref->transform().position();
        EXPECT_NEAR(p.y, 0, 1e-4f) << "on the floor";
        const float dx = p.x - at.x, dz = p.z - at.z;
        EXPECT_EQ(dx, std::round(dx));
        EXPECT_EQ(dz, std::round(dz));
        EXPECT_GE(dx, c.minX);
        EXPECT_LE(dx, c.maxX);
        EXPECT_GE(dz, c.minZ);
        EXPECT_LE(dz, c.maxZ);
        seen.emplace(static_cast<int>(dx), static_cast<int>(dz));
      }
      ClearBodies(spawner);
    }
    const size_t cells = static_cast<size_t>((c.maxX - c.minX + 1) * (c.maxZ - c.minZ + 1));
    EXPECT_EQ(seen.size(), cells) << "every point of the area comes up";
    spawner.onActive = false;
  }
}

// Two spawners of kind 1 and one of kind 2 feed a wave with 3 zombies of
// kind 1 still to kill: never more than 3 of kind 1 live at once, and as they
// die no spawner brings more than the count left.
TEST_F(EnemySpawnerTest, TheLivingOfAKindNeverOutnumberTheZombiesLeftToKill) {
  manager_->zombiesCount = {3, 100, 0};
  EnemySpawner& a = Spawner("KindOneA", 1, 4, {0, 2, 0});
  EnemySpawner& b = Spawner("KindOneB", 1, 4, {5, 2, 0});
  EnemySpawner& other = Spawner("KindTwo", 2, 4, {-5, 2, 0});
  const std::vector<EnemySpawner*> kindOne{&a, &b};
  int most = 0;
  for (int i = 0; i < 180; ++i) {
    world_.RunFrame(Frame);
    ASSERT_LE(Alive(kindOne), manager_->zombiesCount[0]) << "frame " << i;
    most = std::max(most, Alive(kindOne));
  }
  EXPECT_EQ(most, 3);
  EXPECT_EQ(Alive({&other}), 4);  // the other kind is not held back by kind 1
  // Kill the living of kind 1 one by one: each death lowers the count, and the
  // living never come back above it.
  auto killOne = [&] {
    for (EnemySpawner* spawner : kindOne)
      for (auto& ref : spawner->enemyObjects)
        if (auto* health = ref->GetComponent<DamageManager>(); ref->activeSelf() && !health->isDead) {
          health->ApplyDamage(1000);
          return true;
        }
    return false;
  };
  while (manager_->zombiesCount[0] > 0) {
    ASSERT_TRUE(killOne()) << "none alive with " << manager_->zombiesCount[0] << " left";
    for (int i = 0; i < 60; ++i) {
      world_.RunFrame(Frame);
      ASSERT_LE(Alive(kindOne), manager_->zombiesCount[0]);
    }
  }
  EXPECT_EQ(Alive(kindOne), 0);
}

}  // namespace
