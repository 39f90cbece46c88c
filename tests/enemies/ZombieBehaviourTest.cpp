// The zombie's behaviour on small scenes: noticing the player, the irradiating
// and the dirt-throwing types, and the barricade it hammers at.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "barricades/PlankManager.h"
#include "barricades/PlankPlace.h"
#include "enemies/DamageManager.h"
#include "enemies/SmartZombieAI.h"
#include "platform/TestSupport.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefStore.h"

namespace {

using game::DamageManager;
using game::SmartZombieAI;
using platform::GameObject;
using platform::Vector3;

constexpr double Frame = 1.0 / 60.0;

// A floor with a navigation mesh, the player (health, and a body the zombies'
// rays can hit when `solidPlayer`) and one zombie at the origin facing +z:
// health and behaviour, with a navigation agent when asked.
class ZombieBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    ASSERT_TRUE(game::BalanceSettings::GetSettings());
    platform::Random::Seed(9);
    platform::NavigationSystem::Of(world_);
    GameObject& level = world_.CreateObject("Level_1");
    level.AddComponent<platform::NavMeshSource>();
    GameObject& floor = world_.CreateObject("Floor", &level);
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<platform::BoxCollider>().size = {40, 1, 60};
    ASSERT_TRUE(platform::NavMesh::Build());
  }
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
  }

  void Build(float playerDistance, int type, bool solidPlayer, bool agent) {
    world_.BeginBuild();
    GameObject& player = world_.CreateObject("Player");
    player.SetTag("Player");
    player.transform().SetPosition({0, 0, playerDistance});
    if (solidPlayer) {
      auto& body = player.AddComponent<platform::BoxCollider>();
      body.size = {0.6f, 2, 0.6f};
      body.center = {0, 1, 0};
    }
    playerHealth_ = &player.AddComponent<DamageManager>();
    playerHealth_->isPlayer = true;
    GameObject& zombie = world_.CreateObject("Zombie");
    zombie.SetTag("Enemy");
    if (agent) agent_ = &zombie.AddComponent<platform::NavMeshAgent>();
    zombie.AddComponent<DamageManager>();
    ai_ = &zombie.AddComponent<SmartZombieAI>();
    ai_->zombieType = type;
    world_.EndBuild();
    world_.RunFrame(Frame);
  }
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }
  Vector3 ZombieAt() const { return ai_->transform().position(); }
  // A window 1.2 m ahead of the zombie: the blocker its rays see, the plank place
  // across it (inside), and `count` nailed planks.
  game::PlankPlace& BuildBarricade(int count, std::vector<game::PlankManager*>& planks) {
    GameObject& blocker = world_.CreateObject("Barricade");
    blocker.SetTag("Door");
    blocker.SetLayer(16);
    blocker.transform().SetPosition({0, 2, 1.2f});
    blocker.AddComponent<platform::BoxCollider>().size = {3, 2, 0.2f};
    GameObject& placeObject = world_.CreateObject("PlankPlace");
    placeObject.transform().SetPosition({0, 0, 2.5f});
    auto& place = placeObject.AddComponent<game::PlankPlace>();
    place.placeIndex = 3;
    for (int slot = 0; slot < count; ++slot) {
      game::PlankPlaces entry;
      entry.plankPlace = world_.CreateObject("Slot" + std::to_string(slot));
      entry.onPlace = true;
      place.plankPlaces.push_back(entry);
      auto& plank = world_.CreateObject("Plank" + std::to_string(slot)).AddComponent<game::PlankManager>();
      plank.indexPlace = 3;
      plank.indexPlank = slot;
      plank.onPlace = true;
      planks.push_back(&plank);
    }
    return place;
  }

  testing_support::TempDir dir_;
  platform::World world_;
  DamageManager* playerHealth_ = nullptr;
  SmartZombieAI* ai_ = nullptr;
  platform::NavMeshAgent* agent_ = nullptr;
};

TEST_F(ZombieBehaviourTest, AWanderingZombieNoticesThePlayerWithinItsFindRadius) {
  struct Case {
    float distance;
    bool notices;
  };
  for (const Case c : {Case{9, true}, Case{10, true}, Case{10.01f, false}, Case{12, false}}) {
    SCOPED_TRACE(c.distance);
    Build(c.distance, 0, false, false);  // its first frame
    EXPECT_EQ(ai_->isHumanTarget, c.notices);
    RunSeconds(1);
    EXPECT_EQ(ai_->isHumanTarget, c.notices);
    world_.Clear();
  }
}

// Type 10 at chase: the geiger band of the distance, and every 2 seconds the
// radiation damage plus the band (2 + band with the defaults).
TEST_F(ZombieBehaviourTest, TheIrradiatingTypeHurtsByItsBandEveryTwoSeconds) {
  struct Case {
    float distance;
    int band;
    float perHit;  // 0: no damage
  };
  for (const Case c : {Case{4, 2, 4}, Case{5, 1, 3}, Case{6, 1, 3}, Case{10, 0, 2}, Case{14, 0, 2}, Case{15, -1, 0},
                       Case{20, -1, 0}}) {
    SCOPED_TRACE(c.distance);
    Build(c.distance, 10, false, false);
    ai_->isHumanTarget = true;
    RunSeconds(1.9);
    EXPECT_EQ(ai_->geigerIndex, c.band);
    EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100) << "nothing before 2 seconds";
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100 - c.perHit);
    RunSeconds(2);
    EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100 - 2 * c.perHit);
    world_.Clear();
  }
}

// Type 12 at chase decides a throw (dirtTime back to 0) only between 5 and
// 15 units, only with something ahead within 15 units, and at most once per
// 5 seconds.
TEST_F(ZombieBehaviourTest, TheThrowerThrowsOnlyBetweenFiveAndFifteenUnits) {
  struct Case {
    float distance;
    bool solidPlayer;  // the throw ray has something to hit
    int throws;        // in 11 seconds
  };
  for (const Case c : {Case{4.9f, true, 0}, Case{5, true, 2}, Case{10, true, 2}, Case{14.9f, true, 2},
                       Case{15, true, 0}, Case{10, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.distance) + (c.solidPlayer ? "" : " nothing ahead"));
    Build(c.distance, 12, c.solidPlayer, false);
    ai_->isHumanTarget = true;
    int throws = 0;
    double first = -1;
    float last = ai_->dirtTime;
    for (int i = 0; i < 11 * 60; ++i) {
      world_.RunFrame(Frame);
      if (ai_->dirtTime < last) {
        ++throws;
        if (first < 0) first = (i + 1) * Frame;
      }
      last = ai_->dirtTime;
    }
    EXPECT_EQ(throws, c.throws);
    if (c.throws > 0) {
      EXPECT_GT(first, 5.0);
    }
    world_.Clear();
  }
}

// A chasing zombie meets a barricade with two nailed planks: it stands, each
// hit lowers the plank the place's search returns, and when the last plank
// falls it goes on after the player.
TEST_F(ZombieBehaviourTest, HeldAtABarricadeItHammersThePlanksThenResumesTheChase) {
  Build(12, 0, true, true);
  // The barricade between them: the blocker its rays see, the place, two planks.
  std::vector<game::PlankManager*> planks;
  game::PlankPlace& place = BuildBarricade(2, planks);
  world_.RunFrame(Frame);
  for (auto* plank : planks) plank->currentHP = 10;
  // What the barricade's trigger volume tells a zombie standing in it.
  ai_->isHumanTarget = true;
  ai_->plankPlace = &place;
  ai_->needCheckPlank = true;
  RunSeconds(0.1);
  EXPECT_FALSE(ai_->isPlayerHit);
  EXPECT_TRUE(ai_->isDoorHit);
  EXPECT_EQ(ai_->state, 4);
  EXPECT_EQ(ai_->barrierLayerMask, -5);
  const Vector3 held = ZombieAt();
  RunSeconds(2);
  EXPECT_LT(Vector3::Distance(ZombieAt(), held), 1e-3f) << "it stands";
  EXPECT_FLOAT_EQ(agent_->speed, 0);

  // Each hit (the attack clip's hit moment) lowers the first plank the search finds.
  float expected[2] = {10, 10};
  int broken = 0;
  while (broken < 2) {
    game::PlankManager* target = place.CheckPlankForDamage();
    ASSERT_NE(target, nullptr);
    const int slot = target->indexPlank;
    ai_->ZombieHit();
    expected[slot] -= ai_->currentDamage;
    EXPECT_FLOAT_EQ(target->currentHP, expected[slot]);
    EXPECT_FLOAT_EQ(planks[1 - slot] ? planks[1 - slot]->currentHP : 0, expected[1 - slot]);
    EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100) << "the player is not hit";
    world_.RunFrame(Frame);
    if (expected[slot] <= 0) {
      planks[slot] = nullptr;  // broken and gone
      ++broken;
      if (broken < 2) {
        EXPECT_FALSE(ai_->isPlayerHit) << "one plank still holds it";
        EXPECT_LT(Vector3::Distance(ZombieAt(), held), 1e-3f);
      }
    }
  }
  // The last plank fell: the chase goes on towards the player.
  RunSeconds(0.1);
  EXPECT_TRUE(ai_->isPlayerHit);
  EXPECT_TRUE(ai_->isHumanTarget);
  EXPECT_FALSE(ai_->needCheckPlank);
  EXPECT_EQ(ai_->barrierLayerMask, -65537);
  const float before = ZombieAt().z;
  RunSeconds(2);
  EXPECT_GT(ZombieAt().z, before + 0.5f) << "walking on to the player";
}

// A zombie that comes into a window's volume side-on still sees the planks:
// it turns to the window, stands and hammers instead of walking through.
TEST_F(ZombieBehaviourTest, AZombieArrivingSideOnAtABarricadeTurnsToItAndIsHeld) {
  Build(12, 0, true, true);
  ai_->transform().SetRotation(platform::Quaternion::Euler(0, 90, 0));  // looking along +x
  std::vector<game::PlankManager*> planks;
  game::PlankPlace& place = BuildBarricade(1, planks);
  world_.RunFrame(Frame);
  ai_->isHumanTarget = true;
  ai_->plankPlace = &place;
  ai_->needCheckPlank = true;
  RunSeconds(0.1);
  EXPECT_TRUE(ai_->isDoorHit);
  EXPECT_EQ(ai_->state, 4);
  EXPECT_GT(ai_->transform().forward().z, 0.99f) << "it faces the window";
  const Vector3 held = ZombieAt();
  RunSeconds(2);
  EXPECT_LT(Vector3::Distance(ZombieAt(), held), 1e-3f) << "it stands at the planks";
}

// The type table: a wandering zombie draws from 0 and its chase set, a
// chasing one from the chase set only; types without one (4 to 9, unknown
// types) stand while they wander and walk when they chase.
TEST(SmartZombieStates, DrawsComeFromTheTypeTable) {
  struct Case {
    int type;
    std::set<int> chase;
  };
  const Case cases[] = {{0, {1, 2}}, {1, {3}}, {2, {1, 2}}, {3, {5}}, {4, {}}, {9, {}},
                        {10, {2}}, {11, {1}}, {12, {3}}, {13, {}}, {-1, {}}};
  platform::Random::Seed(2);
  platform::World world;
  SmartZombieAI& ai = world.CreateObject("Zombie").AddComponent<SmartZombieAI>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::set<int> wander = c.chase, idle, chasing;
    wander.insert(0);
    for (int i = 0; i < 200; ++i) {
      idle.insert(ai.ZombieState(c.type, true));
      chasing.insert(ai.ZombieState(c.type, false));
    }
    EXPECT_EQ(idle, wander);
    EXPECT_EQ(chasing, c.chase.empty() ? std::set<int>{1} : c.chase);
  }
}

}  // namespace
