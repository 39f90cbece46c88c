/*
 * Checks the built house as the game will find it: by object name, by ray, by walking agents, and
 * through the plan parser that feeds the builder. The fixture builds a new house for each of its
 * tests. Most checks take a name from the returned house description or a fixed list, look the
 * object up in the world and test its parts, so names are the link between the two. The walking
 * tests build the navigation mesh first and then run frames. The parser, faulty-plan and flicker
 * tests need no fixture and set up their own input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/House.h"
#include "content/house/DoorBlocker.h"
#include "content/house/FlickerLight.h"
#include "content/house/HousePlan.h"
#include "platform/TestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

using namespace platform;

namespace {

// GoogleTest constructs this anew for each test, so a test may turn a door, switch a renderer or
// add walkers without disturbing the next one.
struct HouseTest : ::testing::Test {
  World world;
  content::House house;

  void SetUp() override {
    // Both results are dropped: the calls are there to have physics and navigation in the world
    // before the build adds colliders and navigation sources.
    PhysicsSystem::Of(world);
    NavigationSystem::Of(world);
    world.BeginBuild();
    house = content::BuildHouse(world);
    world.EndBuild();
  }

  GameObject* Named(const std::string& name) const { return world.FindIncludingInactive(name); }

  // Named gives back one pointer and so would hide a duplicate; counting shows both a missing name
  // (0) and a doubled one (2 or more).
  int CountNamed(const std::string& name) const {
    int count = 0;
    world.VisitScene([&](GameObject& o) {
      count += o.name() == name;
      return true;
    });
    return count;
  }

  // Every object whose name starts with `prefix`.
  std::vector<GameObject*> Prefixed(const std::string& prefix) const {
    std::vector<GameObject*> found;
    world.VisitScene([&](GameObject& o) {
      // With a start limit of 0, rfind can match only at the very beginning, which makes this a
      // "starts with" test.
      if (o.name().rfind(prefix, 0) == 0) found.push_back(&o);
      return true;
    });
    return found;
  }

  // Steps of a sixtieth of a second, so Frames(60 * 12) is twelve seconds of game time.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(1.0 / 60.0);
  }
};

// Bits to be joined with |, so each value but Exists needs a bit of its own. Exists is 0 and can't
// be tested with &; the name test checks presence for every case anyway.
enum Expect : unsigned {
  Exists = 0,
  TriggerVolume = 1,   // a trigger collider on the trigger layer, and nothing else
  Draws = 2,           // an enabled mesh renderer
  Solid = 4,           // a collider that is not a trigger
  BlockerLayer = 8,    // layer 16
  Text3D = 16,         // a 3D text
  ClosedPose = 32,     // identity local rotation
};

struct NameCase {
  NameCase(std::string n, unsigned e = Exists, std::string t = {}) : name(std::move(n)), expect(e), tag(std::move(t)) {}
  std::string name;
  unsigned expect;
  std::string tag;
};

// The names that must be found exactly once: 12 fixed ones, 12 for each of the levels 1 to 4, and
// 3 price signs, 63 in all. Renaming an object in the house means changing it here too.
std::vector<NameCase> PromisedNames() {
  std::vector<NameCase> cases = {
      {"Player_Spawn_Level_0"},
      {"WeaponShop_0", TriggerVolume},
      {"SkinsShop", TriggerVolume},
      {"Secret_1", TriggerVolume},
      {"Secret_2", TriggerVolume},
      {"LootZone_1"},
      {"LootZone_2"},
      {"DeathVolume_2", TriggerVolume},
      {"Door_Block_Tutorial"},
      {"Door_GunShop_Tutorial"},
      {"Door_Level_Tutorial"},
      {"Skin_Shop_Tutorial"},
  };
  for (int n = 1; n <= 4; ++n) {
    std::string i = std::to_string(n);
    cases.push_back({"Door_Level_" + i, ClosedPose});
    cases.push_back({"Door_Level_Block_" + i, Draws | Solid | BlockerLayer});
    cases.push_back({"Door_GunShop_" + i, ClosedPose});
    cases.push_back({"Door_GunShop_Block_" + i, Draws | Solid | BlockerLayer});
    cases.push_back({"Player_Spawn_Level_" + i});
    cases.push_back({"LevelShop_" + i, TriggerVolume});
    cases.push_back({"WeaponShop_" + i, TriggerVolume});
    cases.push_back({"PlankShop_" + i, TriggerVolume});
    // One passage leads out of the hall and one back, with the target level last in the name. Four
    // levels give the 8 passages that the passage test counts.
    cases.push_back({"Passage_0_" + i, TriggerVolume});
    cases.push_back({"Passage_" + i + "_0", TriggerVolume});
    cases.push_back({"Barrel_" + i + "_1", Draws | Solid, "ExplosiveBarrel"});
    cases.push_back({"GasTank_" + i + "_1", Draws | Solid, "GasTank"});
    // Level 1 is open from the start and so carries no price; the name test also asserts that its
    // sign doesn't exist.
    if (n >= 2) cases.push_back({"Cost_Level_" + i, Text3D});
  }
  return cases;
}

TEST_F(HouseTest, BuiltInPlanReadsCleanAndNamesTheLevels) {
  // The message after << is evaluated only when the check fails, that is when the list has an
  // entry, so front() is not called on an empty list.
  EXPECT_TRUE(house.problems.empty()) << house.problems.front();
  ASSERT_EQ(house.levels.size(), 5u);
  const char* names[] = {"hall", "kitchen", "garage", "library", "attic"};
  for (int i = 0; i < 5; ++i) {
    const auto& level = house.levels[static_cast<size_t>(i)];
    ASSERT_NE(level.root, nullptr);
    EXPECT_EQ(level.root->name(), "Level_" + std::to_string(i));
    EXPECT_EQ(level.name, names[i]);
    EXPECT_NE(level.root->GetComponent<NavMeshSource>(), nullptr);
    // Level 0 is the hall, which is held to neither windows nor spawners.
    if (i >= 1) {
      EXPECT_GE(level.plankPlaces.size(), 2u) << level.name;
      EXPECT_LE(level.plankPlaces.size(), 4u) << level.name;
      EXPECT_FALSE(level.spawners.empty()) << level.name;
    }
  }
  EXPECT_TRUE(house.levels[1].openAtStart) << "the tutorial level is open from the start";
  for (int i = 2; i <= 4; ++i) {
    EXPECT_FALSE(house.levels[static_cast<size_t>(i)].openAtStart);
    // Prices must rise strictly from level to level; equal costs fail. The first comparison is
    // level 2 against level 1.
    EXPECT_GT(house.levels[static_cast<size_t>(i)].cost, house.levels[static_cast<size_t>(i - 1)].cost);
  }
}

TEST_F(HouseTest, EveryPromisedNameExistsOnceWithItsParts) {
  for (const NameCase& c : PromisedNames()) {
    SCOPED_TRACE(c.name);
    // Must come before the dereference below, because Named may return null. A failed ASSERT also
    // leaves the whole test, so names further down the list go unchecked until this one is right.
    ASSERT_EQ(CountNamed(c.name), 1);
    GameObject& o = *Named(c.name);
    if (!c.tag.empty()) {
      EXPECT_EQ(o.tag(), c.tag);
    }
    if (c.expect & TriggerVolume) {
      auto* collider = o.GetComponent<Collider>();
      ASSERT_NE(collider, nullptr);
      EXPECT_TRUE(collider->isTrigger);
      EXPECT_EQ(o.layer(), 2);
      EXPECT_EQ(o.components().size(), 1u) << "a bare volume: the game adds its components";
    }
    if (c.expect & Draws) {
      auto* renderer = o.GetComponent<MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      EXPECT_TRUE(renderer->enabled());
    }
    if (c.expect & Solid) {
      auto* collider = o.GetComponent<Collider>();
      ASSERT_NE(collider, nullptr);
      EXPECT_FALSE(collider->isTrigger);
    }
    if (c.expect & BlockerLayer) {
      EXPECT_EQ(o.layer(), 16);
    }
    if (c.expect & ClosedPose) {
      // The swing test sets an absolute local rotation, so an angle means "turned this far from
      // closed" only while the closed pose is the identity.
      EXPECT_TRUE(o.transform().localRotation() == Quaternion::Identity());
    }
    if (c.expect & Text3D) {
      auto* text = o.GetComponent<TextMesh>();
      ASSERT_NE(text, nullptr);
      // Takes the level from the last character: "Cost_Level_3" gives '3' - '0' = 3, and the sign
      // must then read "$" followed by the cost of levels[3]. This works for single-digit levels
      // only.
      int level = c.name.back() - '0';
      EXPECT_EQ(text->text, "$" + std::to_string(house.levels[static_cast<size_t>(level)].cost));
    }
  }
  EXPECT_EQ(Named("Cost_Level_1"), nullptr) << "level 1 has no price sign";
}

TEST_F(HouseTest, WindowsArePlankPlacesWithSlotsBlockersAndZombieVolumes) {
  int places = 0;
  for (const auto& level : house.levels)
    for (const std::string& name : level.plankPlaces) {
      SCOPED_TRACE(name);
      ++places;
      GameObject* place = Named(name);
      ASSERT_NE(place, nullptr);
      EXPECT_TRUE(place->GetComponent<Collider>()->isTrigger);
      EXPECT_EQ(place->transform().childCount(), 3) << "three plank slots";
      // Place and zombie volume are paired by what follows the prefix: "PlankPlace_2_1" leaves
      // "2_1", which leads to "PlankZombie_2_1".
      std::string suffix = name.substr(std::string("PlankPlace_").size());
      GameObject* zombies = Named("PlankZombie_" + suffix);
      ASSERT_NE(zombies, nullptr);
      EXPECT_TRUE(zombies->GetComponent<Collider>()->isTrigger);
      EXPECT_EQ(zombies->components().size(), 1u);

      // The "Door" blocker stands between the two volumes, on layer 16, solid,
      // where a zombie's ray at 2 m and at 1.5 m from 1 m outside meets it.
      Vector3 inside = place->transform().position(), outside = zombies->transform().position();
      // Points from the zombie volume into the room. The height is cleared before normalizing, so
      // the rays run level even if the two volumes have their origins at different heights.
      Vector3 in = (inside - outside);
      in.y = 0;
      in = in.Normalized();
      for (float height : {1.5f, 2.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(outside + Vector3{0, height, 0}, in, hit, 3.0f)) << "at " << height;
        EXPECT_EQ(hit.gameObject->tag(), "Door");
        EXPECT_EQ(hit.gameObject->layer(), 16);
        // The weapons' mask skips the blocker layer.
        RaycastHit weapon;
        // The mask has bits 12 and 16 clear, so those two layers are skipped. Hitting something
        // else behind the window is fine; only the blocker must not be met.
        bool hitSomething = Physics::Raycast(outside + Vector3{0, height, 0}, in, weapon, 3.0f, 0xFFFEEFFFu);
        if (hitSomething) {
          EXPECT_NE(weapon.gameObject->tag(), "Door");
        }
      }
      // The game's barricade mask (all but layer 16) passes too.
      RaycastHit through;
      // -65537 is ~(1 << 16), or 0xFFFEFFFF as unsigned: every layer but 16. Unlike the weapons'
      // mask it keeps layer 12.
      bool blocked = Physics::Raycast(outside + Vector3{0, 1.5f, 0}, in, through, 2.0f, static_cast<uint32_t>(-65537));
      EXPECT_FALSE(blocked && through.gameObject->tag() == "Door");
    }
  // Four levels with at least two windows each. It also fails if the lists are empty and the loops
  // above checked nothing.
  EXPECT_GE(places, 8);
}

TEST_F(HouseTest, SpawnersAreTaggedAreasAndLevelOneHasTwoTutorialOnes) {
  auto spawners = world.FindObjectsWithTag("EnemySpawner");
  size_t listed = 0;
  for (const auto& level : house.levels) listed += level.spawners.size();
  // The tag and the levels' lists are two separate records of the same spawners; the counts differ
  // when one is tagged but not listed, or listed but not tagged.
  EXPECT_EQ(spawners.size(), listed);
  for (GameObject* s : spawners) {
    SCOPED_TRACE(s->name());
    EXPECT_EQ(s->name().rfind("Spawner_", 0), 0u);
    ASSERT_NE(s->GetComponent<Collider>(), nullptr);
    EXPECT_GE(s->transform().localScale().x, 1.0f) << "the scale is the spawn area";
    // The spawner's ground ray lands on the yard.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s->transform().position(), Vector3::Down(), hit, 1000));
    EXPECT_EQ(hit.gameObject->tag(), "Dirt (Static)");
  }
  ASSERT_EQ(house.tutorialSpawners.size(), 2u);
  GameObject* window = Named("Door_Block_Tutorial");
  ASSERT_NE(window, nullptr);
  for (const std::string& name : house.tutorialSpawners) {
    GameObject* s = Named(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(name.rfind("Spawner_1_", 0), 0u);
    // A straight-line distance between the two origins, height included, not the length of a walk.
    EXPECT_LT(Vector3::Distance(s->transform().position(), window->transform().position()), 8.0f) << name;
  }
}

TEST_F(HouseTest, DoorsSwingOutOfTheOpeningOnTheirHinge) {
  for (const std::string prefix : {"Door_Level_", "Door_GunShop_"})
    for (int n = 1; n <= 4; ++n) {
      std::string name = prefix + std::to_string(n);
      SCOPED_TRACE(name);
      GameObject* door = Named(name);
      GameObject* blocker = Named(prefix + "Block_" + std::to_string(n));
      ASSERT_TRUE(door && blocker);
      // The named object is the hinge and its first child the leaf. Turning the parent carries the
      // leaf around in an arc, so it is the leaf's position that shows the swing.
      GameObject& leaf = door->transform().GetChild(0)->gameObject();
      Vector3 closed = leaf.transform().position();
      EXPECT_LT(Vector3::Distance(closed, blocker->transform().position()), 0.3f) << "fills the opening";
      door->transform().SetLocalRotation(Quaternion::Euler(0, -70, 0));
      Vector3 open = leaf.transform().position();
      Vector3 away = blocker->transform().rotation() * Vector3::Forward();
      // Measures how far the leaf moved along the blocker's forward, which must point away from
      // the room. Where that is square to the closed leaf, a leaf centred r from the hinge moves r
      // * sin 70°, about 0.94 r, so 0.35 needs r above roughly 0.37.
      EXPECT_GT(Vector3::Dot(open - closed, away), 0.35f) << "swings away from the room";
    }
}

TEST_F(HouseTest, DoorBlockerColliderFollowsItsRenderer) {
  GameObject* blocker = Named("Door_GunShop_Block_2");
  ASSERT_NE(blocker, nullptr);
  auto* renderer = blocker->GetComponent<MeshRenderer>();
  auto* collider = blocker->GetComponent<Collider>();
  ASSERT_TRUE(renderer && collider && blocker->GetComponent<content::DoorBlocker>());
  renderer->SetEnabled(false);
  // The collider is brought in line while a frame runs, not inside SetEnabled, so each switch
  // needs a frame before the check.
  Frames(1);
  EXPECT_FALSE(collider->enabled()) << "an open door lets the player through";
  renderer->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(collider->enabled());
}

TEST_F(HouseTest, EveryPassageEndsAtASpawnPointOnTheFloor) {
  auto passages = Prefixed("Passage_");
  EXPECT_EQ(passages.size(), 8u);
  for (GameObject* p : passages) {
    SCOPED_TRACE(p->name());
    // The part after the last underscore is the destination: "Passage_0_3" gives "3" and
    // "Passage_3_0" gives "0", the hall.
    std::string target = p->name().substr(p->name().rfind('_') + 1);
    GameObject* spawn = Named("Player_Spawn_Level_" + target);
    ASSERT_NE(spawn, nullptr);
    RaycastHit hit;
    // Starts 1 above the spawn point and reaches 0.5 below it, so a floor slightly too low is
    // still found and then reported by the 0.05 tolerance below.
    ASSERT_TRUE(Physics::Raycast(spawn->transform().position() + Vector3{0, 1, 0}, Vector3::Down(), hit, 1.5f));
    EXPECT_NEAR(hit.point.y, spawn->transform().position().y, 0.05f);
    // Standing room: nothing solid within the player's reach around the spawn point.
    for (Collider* c : Physics::OverlapSphere(spawn->transform().position() + Vector3{0, 1, 0}, 0.5f))
      EXPECT_TRUE(c->isTrigger) << c->gameObject().name();
  }
}

TEST_F(HouseTest, ZombiesWalkFromEverySpawnerThroughTheWindowsToTheSpawnPoint) {
  // Comes before any sampling or SetDestination, which need the mesh of the finished house.
  ASSERT_TRUE(NavMesh::Build());
  // Window crossings have both ends on walkable ground.
  for (GameObject* link : Prefixed("WindowLink_")) {
    auto* l = link->GetComponent<NavMeshLink>();
    ASSERT_NE(l, nullptr);
    for (Vector3 end : {l->startPoint, l->endPoint}) {
      NavMeshHit hit;
      // Link ends are stored in the link's own space and must be transformed first. This local
      // hides the fixture's world until the end of the loop body.
      Vector3 world = link->transform().TransformPoint(end);
      EXPECT_TRUE(NavMesh::SamplePosition(world, hit, 0.3f)) << link->name();
    }
  }
  // One quick agent per spawner, all walking at once; the levels lie apart.
  std::vector<std::pair<NavMeshAgent*, Vector3>> walkers;
  for (size_t n = 1; n < house.levels.size(); ++n) {
    Vector3 goal = Named("Player_Spawn_Level_" + std::to_string(n))->transform().position();
    for (const std::string& name : house.levels[n].spawners) {
      GameObject& o = world.CreateObject("Walker_" + name);
      o.transform().SetPosition(Named(name)->transform().position() - Vector3{0, 0.5f, 0});
      auto& agent = o.AddComponent<NavMeshAgent>();
      agent.speed = 8;
      agent.acceleration = 30;
      ASSERT_TRUE(agent.SetDestination(goal)) << name;
      // Shows that a route of some length was found at once; otherwise a walker that started
      // beside its goal would pass the final check without walking.
      EXPECT_GT(agent.remainingDistance(), 3.0f) << name;
      walkers.push_back({&agent, goal});
    }
  }
  // Twelve seconds at speed 8 allow at most 96 units of path, less the time spent speeding up. A
  // longer route would need more frames.
  Frames(60 * 12);
  for (auto& [agent, goal] : walkers)
    EXPECT_LT(Vector3::Distance(agent->transform().position(), goal), 1.0f) << agent->gameObject().name();
}

TEST_F(HouseTest, ZombiesAtWalkingPaceReachEveryWindowFromEverySpawnArea) {
  // Every spawner of a level sends a zombie-sized agent at once to the outer side of one window and,
  // once there, in through it; from three places of its spawn area, at the paces zombies walk, run
  // and sprint. Agents crowd the same window from both sides, as a wave does.
  ASSERT_TRUE(NavMesh::Build());
  const float paces[] = {0.7f, 1.0f, 1.6f, 2.6f};
  for (int place = 0; place < 3; ++place) {
    // Four is the largest number of windows a level may have. Levels with fewer are skipped for
    // the higher indices.
    for (size_t window = 0; window < 4; ++window) {
      struct Walker {
        NavMeshAgent* agent;
        Vector3 outside, inside, room;
        int reached;  // 0 on the way, 1 at the window, 2 climbed in
      };
      std::vector<Walker> walkers;
      for (size_t n = 1; n < house.levels.size(); ++n) {
        const content::HouseLevel& level = house.levels[n];
        if (window >= level.plankPlaces.size()) continue;
        const std::string number = level.plankPlaces[window].substr(std::string("PlankPlace_").size());
        GameObject* linkObject = Named("WindowLink_" + number);
        ASSERT_NE(linkObject, nullptr) << number;
        auto* link = linkObject->GetComponent<NavMeshLink>();
        const Vector3 outside = linkObject->transform().TransformPoint(link->startPoint);
        const Vector3 inside = linkObject->transform().TransformPoint(link->endPoint);
        const Vector3 room = Named("Player_Spawn_Level_" + std::to_string(n))->transform().position();
        for (size_t s = 0; s < level.spawners.size(); ++s) {
          const Transform& area = Named(level.spawners[s])->transform();
          const float side = static_cast<float>(place - 1);  // one corner, the middle, the other corner
          // Steps along the diagonal of the area and stays 0.5 inside its edges. With a scale of 4
          // by 4, place 0 gives x -1.5 and z +1.5, place 1 the middle, place 2 x +1.5 and z -1.5.
          const Vector3 at = area.position() + Vector3{side * (area.localScale().x / 2 - 0.5f), -0.5f,
                                                       -side * (area.localScale().z / 2 - 0.5f)};
          GameObject& o = world.CreateObject("Walker_" + level.spawners[s] + "_to_" + number);
          o.transform().SetPosition(at);
          auto& agent = o.AddComponent<NavMeshAgent>();
          agent.radius = 0.35f;
          // Shifts the pace by spawner and by place, so neighbours differ: spawner 3 at place 1
          // gives (3 + 1) % 4 = 0, pace 0.7. One spawner goes through three of the four paces.
          agent.speed = paces[(s + static_cast<size_t>(place)) % std::size(paces)];
          ASSERT_TRUE(agent.SetDestination(outside)) << o.name();
          walkers.push_back({&agent, outside, inside, room, 0});
        }
      }
      if (walkers.empty()) continue;
      // At most 90 seconds of game time in steps of a thirtieth; the slowest pace, 0.7, covers up
      // to 63 units in that time. The loop ends early once everyone is in.
      for (int frame = 0; frame < 90 * 30; ++frame) {
        world.RunFrame(1.0 / 30.0);
        bool all = true;
        for (Walker& w : walkers) {
          const Vector3 p = w.agent->transform().position();
          // A walker moves on one stage per frame at most, and only forwards, so being pushed back
          // out of reach later doesn't undo a window it has already reached.
          if (w.reached == 0 && Vector3::Distance(p, w.outside) < 1.0f) {
            w.reached = 1;
            w.agent->SetDestination(w.inside);
          } else if (w.reached == 1 && Vector3::Distance(p, w.inside) < 1.0f) {
            w.reached = 2;  // and on into the room, out of the way of those behind
            w.agent->SetDestination(w.room);
          }
          all = all && w.reached == 2;
        }
        if (all) break;
      }
      for (Walker& w : walkers) {
        EXPECT_EQ(w.reached, 2) << w.agent->gameObject().name() << " stands at " << w.agent->transform().position();
        // Clears the crowd so the next window is tried by its own walkers alone. The failure
        // message above still reads the agent, so this has to come after it.
        platform::Destroy(w.agent->gameObject());
      }
      world.RunFrame(1.0 / 30.0);
    }
  }
}

TEST(HousePlanTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
  struct Case {
    const char* line;
    const char* problem;
  };
  const Case cases[] = {
      {"room 4 4 A B C", "before any level"},
      {"level 0 hall 0", "missing or unreadable"},
      {"level 0 hall 0 0 extra", "extra words"},
      {"level 33333333 hall 0 0", "level number above"},
      {"material M sparkle 1 1 1", "unknown pattern"},
      {"frobnicate 1 2", "unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto plan = content::house::ParseHousePlan(std::string("# first line\n") + c.line + "\n");
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_NE(plan.problems[0].find("line 2"), std::string::npos) << plan.problems[0];
    EXPECT_NE(plan.problems[0].find(c.problem), std::string::npos) << plan.problems[0];
  }
  const Case inLevel[] = {
      {"opening x 0 window 1", "side must be"},
      {"opening n 0 chimney", "unknown opening"},
      {"yard 5 0 1 4", "empty rectangle"},
      {"door 100 ajar", "open or closed"},
      {"room 1 1 A B C", "smaller than"},
  };
  for (const Case& c : inLevel) {
    SCOPED_TRACE(c.line);
    // These commands belong inside a level, so a valid level line goes first. The bad line ends
    // without a newline and must still be read.
    auto plan = content::house::ParseHousePlan(std::string("level 1 kitchen 0 0\n") + c.line);
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_NE(plan.problems[0].find(c.problem), std::string::npos) << plan.problems[0];
  }
}

TEST(HousePlanTest, AFaultyPlanStillBuildsAndSaysWhatIsWrong) {
  World world;
  world.BeginBuild();
  content::House house = content::BuildHouseFromPlan(world,
                                                     "level 1 kitchen 0 0\n"
                                                     "room 6 6 Nowhere Nowhere Nowhere\n"
                                                     "opening n 0 window 1\n"
                                                     "opening n 0.5 window 2\n");
  world.EndBuild();
  // Only level 1 is declared, yet there are two entries: the list is indexed by level number, and
  // the gap at 0 is reported as a problem.
  ASSERT_EQ(house.levels.size(), 2u);
  EXPECT_NE(house.levels[1].root, nullptr);
  // Looks for the text anywhere in any problem, so neither the order of the problems nor extra
  // ones matter.
  auto mentions = [&](const char* text) {
    for (const auto& p : house.problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("level 0 is missing"));
  EXPECT_TRUE(mentions("unknown material 'Nowhere'"));
  EXPECT_TRUE(mentions("overlaps"));
  EXPECT_TRUE(mentions("no spawn point"));
  EXPECT_TRUE(mentions("no gun shop"));
}

TEST(FlickerLightTest, StuttersSometimesAndRepeatsExactly) {
  content::FlickerLight a, b;
  b.seed = 2;
  int dark = 0, steady = 0, differ = 0;
  // 2000 samples 0.05 apart cover 100 seconds. The limits below therefore ask for darkness in more
  // than 1 % of the samples and near-full light in more than half.
  for (int i = 0; i < 2000; ++i) {
    double t = i * 0.05;
    float f = a.FactorAt(t);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    // A second call for the same time must give the identical value, so the factor can't depend on
    // how often or in what order it is asked for.
    EXPECT_EQ(f, a.FactorAt(t));
    dark += f < 0.1f;
    steady += f > 0.8f;
    differ += std::fabs(f - b.FactorAt(t)) > 0.2f;
  }
  EXPECT_GT(dark, 20);
  EXPECT_GT(steady, 1000);
  EXPECT_GT(differ, 20) << "two seeds pulse apart";
}

}  // namespace
