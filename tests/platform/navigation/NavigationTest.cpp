#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

// Destroys a target object from its OnUpdate, in the middle of a frame.
class AgentKiller : public Component {
  SKORRIN_COMPONENT(AgentKiller)
 public:
  Ref<GameObject> target;
  void OnUpdate() override {
    // This runs every frame, also after the target is gone, so the reference has to be checked
    // each time.
    if (GameObject* t = target.Get()) Destroy(*t);
  }
};

// A level root with a floor, and helpers to add solids and agents to it. Solids go under the level
// root unless another parent is given, as only geometry below a NavMeshSource becomes part of the
// mesh.
struct NavigationTest : ::testing::Test {
  World world;
  GameObject* level = nullptr;

  void SetUp() override {
    level = &world.CreateObject("Level_1");
    level->AddComponent<NavMeshSource>();
    // The floor spans -10 to 10 in x and z with its top at y = 0; the wall helpers below count on
    // these edges.
    Solid("Floor", {0, -0.5f, 0}, {20, 1, 20});
  }

  GameObject& Solid(const std::string& name, Vector3 centre, Vector3 size, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent ? parent : level);
    o.transform().SetPosition(centre);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }

  // A wall across the room along x at z = 0, 3 m high, with a gap [gapLow, gapHigh] in x.
  void WallWithGap(float gapLow, float gapHigh) {
    // Each wall piece runs from the room's edge to the gap. For a gap of -0.6 to 0.6 both are 9.4
    // m wide, centred at x = -5.3 and 5.3.
    float leftWidth = gapLow + 10, rightWidth = 10 - gapHigh;
    Solid("WallLeft", {-10 + leftWidth / 2, 1.5f, 0}, {leftWidth, 3, 0.2f});
    Solid("WallRight", {gapHigh + rightWidth / 2, 1.5f, 0}, {rightWidth, 3, 0.2f});
  }

  // A window in that wall: sill 0.9 m, opening 1.2 x 1.2 m, lintel up to 3 m,
  // and the crossing through it (before the navmesh is built).
  NavMeshLink& WallWithWindow() {
    WallWithGap(-0.6f, 0.6f);
    // The sill fills 0 to 0.9 m and the lintel, centred at 2.55, 2.1 to 3 m, which leaves the
    // opening between 0.9 and 2.1 m.
    Solid("Sill", {0, 0.45f, 0}, {1.2f, 0.9f, 0.2f});
    Solid("Lintel", {0, 2.55f, 0}, {1.2f, 0.9f, 0.2f});
    GameObject& window = world.CreateObject("Window", level);
    NavMeshLink& link = window.AddComponent<NavMeshLink>();
    // The ends lie on the floor 0.7 m to either side, well clear of the wall, whose faces are at
    // 0.1 m.
    link.startPoint = {0, 0, -0.7f};
    link.endPoint = {0, 0, 0.7f};
    return link;
  }

  // Sets the position before adding the component, since an agent is put on the mesh as soon as it
  // is added: tests read isOnNavMesh right after this call. Build the mesh first.
  NavMeshAgent& Agent(const std::string& name, Vector3 position) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    return o.AddComponent<NavMeshAgent>();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(1.0 / 60);
  }
};

TEST(NavigationSceneTest, TheMeshIsBuiltWhenASceneLoadsAndPooledAgentsJoinIt) {
  World world;
  NavigationSystem& navigation = NavigationSystem::Of(world);
  world.RegisterScene("GameScene", [](World& w) {
    GameObject& level = w.CreateObject("Level_1");
    level.AddComponent<NavMeshSource>();
    GameObject& floor = w.CreateObject("Floor", &level);
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {20, 1, 20};
    w.CreateObject("Walker").AddComponent<NavMeshAgent>();
    GameObject& pooled = w.CreateObject("Pooled");
    pooled.transform().SetPosition({3, 0, 3});
    pooled.AddComponent<NavMeshAgent>();
    // Switched off while the scene is still being set up, as a pooled object waiting for use would
    // be.
    pooled.SetActive(false);
  });
  ASSERT_TRUE(world.LoadScene("GameScene"));
  // Carries out the requested load right here, without running a frame. Nothing in this test calls
  // NavMesh::Build, so the mesh can only come from the load.
  world.ApplyPendingLoad();
  EXPECT_TRUE(navigation.HasMesh());
  NavMeshAgent* walker = world.Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_TRUE(walker->isOnNavMesh());
  EXPECT_TRUE(walker->SetDestination({5, 0, 0}));

  GameObject* pooled = world.FindIncludingInactive("Pooled");
  pooled->SetActive(true);
  NavMeshAgent* agent = pooled->GetComponent<NavMeshAgent>();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({-5, 0, -5}));
  // The straight line is 8 m along each axis, about 11.3 m, and nothing stands in the way.
  EXPECT_NEAR(agent->remainingDistance(), Vector3::Distance({3, 0, 3}, {-5, 0, -5}), 0.2f);
}

TEST_F(NavigationTest, AgentWalksAroundAWallToItsGoalFacingItsWay) {
  // The wall covers x from -6 to 6, so 4 m stay open at each end of the room.
  Solid("Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
  ASSERT_TRUE(NavMesh::Build());
  NavMeshAgent& agent = Agent("Zombie", {0, 0, -4});
  ASSERT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({0, 0, 4}));
  EXPECT_TRUE(agent.hasPath());
  const float planned = agent.remainingDistance();
  // The straight line is 8 m. By way of a wall end at x = 6 it is about twice 7.2 m, or 14.4 m,
  // which the two bounds enclose.
  EXPECT_GT(planned, 13.0f) << "known in the frame it is set: around the wall, not through it";
  EXPECT_LT(planned, 16.0f);

  Transform& t = agent.transform();
  float widest = 0, lastRemaining = planned;
  int faced = 0, moving = 0;
  // Ends on arrival within 0.2 m or after 12 simulated seconds, so an agent that gets stuck fails
  // the checks below instead of hanging the test.
  for (int frame = 0; frame < 60 * 12 && agent.remainingDistance() >= 0.2f; ++frame) {
    Vector3 before = t.position();
    Frames(1);
    Vector3 p = t.position();
    widest = std::max(widest, std::fabs(p.x));
    // Between the wall's ends, a single step from one face (z = -0.2) to the other (0.2) could
    // only go through it.
    if (std::fabs(p.x) < 6.0f) {
      EXPECT_FALSE(before.z < -0.2f && p.z > 0.2f) << "crossed the wall at " << p;
    }
    Vector3 step = p - before;
    step.y = 0;
    // Only clear movement is judged: more than 0.03 m in a frame is over 1.8 m/s, and the first
    // half second is left out so the agent can turn round. A dot product above 0.9 means within
    // about 26 degrees.
    if (step.Magnitude() > 0.03f && frame > 30) {
      ++moving;
      if (Vector3::Dot(t.forward(), step.Normalized()) > 0.9f) ++faced;
    }
    lastRemaining = agent.remainingDistance();
  }
  EXPECT_LT(lastRemaining, 0.2f);
  EXPECT_LT(Vector3::Distance(t.position(), {0, 0, 4}), 0.3f);
  EXPECT_GT(widest, 5.9f);
  ASSERT_GT(moving, 60);
  EXPECT_GT(faced, moving * 9 / 10) << "a moving agent faces its direction of travel";
}

TEST_F(NavigationTest, AgentsSentThroughOneOpeningDoNotMerge) {
  WallWithGap(-0.7f, 0.7f);
  ASSERT_TRUE(NavMesh::Build());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    // The starts run from x = -3 to 3, 1.2 m apart, with each goal straight across, so all six
    // have to squeeze into the 1.4 m gap.
    NavMeshAgent& a = Agent("Zombie" + std::to_string(i), {-3.0f + i * 1.2f, 0, -4});
    ASSERT_TRUE(a.SetDestination({-3.0f + i * 1.2f, 0, 5}));
    agents.push_back(&a);
  }
  float closest = std::numeric_limits<float>::max();
  for (int frame = 0; frame < 60 * 20; ++frame) {
    Frames(1);
    // Every pair is measured after every frame, so even a brief overlap in the doorway shows up.
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        closest = std::min(closest, Vector3::Distance(agents[i]->transform().position(), agents[j]->transform().position()));
  }
  // Two agents just touching are 0.6 m apart; the limit of 0.4 allows some squeezing but no
  // merging.
  EXPECT_GT(closest, 0.4f) << "agents of radius 0.3 keep apart in the doorway";
  for (NavMeshAgent* a : agents) {
    EXPECT_GT(a->transform().position().z, 4.0f) << a->name();
    EXPECT_LT(a->remainingDistance(), 0.5f) << a->name();
  }
}

TEST_F(NavigationTest, AgentsReachARoomThroughAWindowOpening) {
  NavMeshLink& link = WallWithWindow();
  ASSERT_TRUE(NavMesh::Build());
  // The straight line through the wall would be 8 m, while the way by the window at x = 0 is about
  // 10 m.
  EXPECT_GT(NavMesh::PathLength({3, 0, -4}, {3, 0, 4}), 8.0f);

  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 3; ++i) {
    NavMeshAgent& a = Agent("Zombie" + std::to_string(i), {2.0f + i, 0, -5});
    ASSERT_TRUE(a.SetDestination({-1.0f + i, 0, 4}));
    agents.push_back(&a);
  }
  Frames(60 * 20);
  for (NavMeshAgent* a : agents) {
    EXPECT_GT(a->transform().position().z, 3.5f) << a->name() << " climbed through";
    EXPECT_LT(a->remainingDistance(), 0.5f) << a->name();
  }

  // Without the crossing the far room cannot be reached.
  link.SetEnabled(false);
  // The mesh has to be built again for the disabled link to drop out of it.
  ASSERT_TRUE(NavMesh::Build());
  NavMeshAgent& stuck = Agent("Stuck", {3, 0, -4});
  // The result is left unchecked on purpose of this test: what counts is that the agent stays on
  // its own side of the wall.
  stuck.SetDestination({3, 0, 4});
  Frames(60 * 8);
  EXPECT_LT(stuck.transform().position().z, 0.0f);
}

TEST_F(NavigationTest, SlowAgentsComingAlongTheWallFromBothSidesAllClimbThrough) {
  // Zombies walk at about 1 m/s. Two that reach a window along its wall from
  // either side head for the same point between them; keeping apart must not
  // hold them in place there.
  WallWithWindow();
  ASSERT_TRUE(NavMesh::Build());
  struct Case {
    float speed;
    std::vector<float> starts;  // x along the wall, on the far side
  };
  const Case cases[] = {{0.8f, {-3, 3}}, {1.0f, {-2.5f, 2.5f}}, {1.0f, {-4, -2, 3}}, {1.4f, {-3, 2, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.starts.size() << " agents");
    std::vector<NavMeshAgent*> agents;
    for (size_t i = 0; i < c.starts.size(); ++i) {
      NavMeshAgent& a = Agent("Zombie" + std::to_string(i), {c.starts[i], 0, -0.9f});
      a.speed = c.speed;
      a.radius = 0.35f;
      ASSERT_TRUE(a.SetDestination({0.5f, 0, 4}));
      agents.push_back(&a);
    }
    Frames(60 * 30);
    for (NavMeshAgent* a : agents) {
      EXPECT_GT(a->transform().position().z, 2.0f) << a->name() << " stands at " << a->transform().position();
      Destroy(a->gameObject());
    }
    Frames(1);
  }
}

TEST_F(NavigationTest, AnAgentHeldAtAWindowClimbsThroughOnceLetGo) {
  // A zombie held at no speed by a window's crossing (hammering its planks),
  // its path through it, walks on when its speed comes back.
  WallWithWindow();
  ASSERT_TRUE(NavMesh::Build());
  // Starts 0.3 m short of the crossing's near end at z = -0.7.
  NavMeshAgent& held = Agent("Held", {0.3f, 0, -1.0f});
  ASSERT_TRUE(held.SetDestination({0, 0, 4}));
  // At 0.05 m/s three seconds cover at most 0.15 m, so even the creeping agent has to be on the
  // near side still.
  for (float speed : {0.0f, 0.05f}) {
    held.speed = speed;
    Frames(60 * 3);
    EXPECT_LT(held.transform().position().z, -0.3f) << "held at speed " << speed;
  }
  held.speed = 1.0f;
  // About 5 m remain to the goal, so 8 s at 1 m/s leave time to spare for the climb.
  Frames(60 * 8);
  EXPECT_GT(held.transform().position().z, 3.5f) << "climbed through";
}

TEST_F(NavigationTest, BuildSkipsTriggersBlockersAndBodiesAndTakesInactiveLevels) {
  // The walkable ground of a second level root that is inactive still counts.
  GameObject& yard = world.CreateObject("Level_2");
  yard.AddComponent<NavMeshSource>();
  // The yard covers z from 10 to 20 and meets the room's floor edge to edge, so a path can run
  // from one to the other.
  Solid("YardFloor", {0, -0.5f, 15}, {20, 1, 10}, &yard);
  yard.SetActive(false);
  // Across the room: a trigger, a barricade blocker and a body, none of which is ground or wall.
  GameObject& trigger = Solid("Trigger", {0, 1.5f, 0}, {20, 3, 0.4f});
  trigger.GetComponent<BoxCollider>()->isTrigger = true;
  GameObject& blocker = Solid("Door_Blocker", {0, 1.5f, 2}, {20, 3, 0.4f});
  blocker.SetLayer(16);
  GameObject& crate = Solid("Crate", {0, 1.5f, -2}, {20, 3, 0.4f});
  crate.AddComponent<Rigidbody>().isKinematic = true;
  // Outside every level root: not part of the mesh.
  GameObject& loose = world.CreateObject("Loose");
  loose.transform().SetPosition({0, 1.5f, 4});
  loose.AddComponent<BoxCollider>().size = {20, 3, 0.4f};

  ASSERT_TRUE(NavMesh::Build());
  EXPECT_NEAR(NavMesh::PathLength({0, 0, -8}, {0, 0, 8}), 16.0f, 0.3f);
  EXPECT_NEAR(NavMesh::PathLength({0, 0, -8}, {0, 0, 18}), 26.0f, 0.3f) << "into the inactive level";

  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0.3f, 15}, hit, 1.0f));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
  // The yard ends at z = 20, so no ground lies within 1 m of this point.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 40}, hit, 1.0f));

  // A solid wall in the level root does block.
  Solid("Wall", {0, 1.5f, 6}, {20, 3, 0.4f});
  ASSERT_TRUE(NavMesh::Build());
  // The wall's near face is at z = 5.8, so a path from -8 can be at most about 13.8 m long,
  // against 16 m before.
  EXPECT_LT(NavMesh::PathLength({0, 0, -8}, {0, 0, 8}), 14.5f) << "stops at the wall";
}

TEST_F(NavigationTest, OffMeshPlacesAndDestinationsGoToTheNearestPoint) {
  ASSERT_TRUE(NavMesh::Build());
  // This place is 2 m beyond the floor's edge at z = 10 and 2 m above it.
  NavMeshAgent& agent = Agent("Zombie", {0, 2.0f, 12});
  ASSERT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.15f);
  EXPECT_LT(agent.transform().position().z, 10.0f) << "placed on the mesh";

  ASSERT_TRUE(agent.SetDestination({-30, 0, 0}));
  Frames(60 * 10);
  EXPECT_LT(agent.transform().position().x, -9.0f);
  // The distance is measured to the nearest point the agent can reach, not to x = -30, or it would
  // stay near 20 m.
  EXPECT_LT(agent.remainingDistance(), 0.2f);
}

TEST_F(NavigationTest, StopResetDisableWarpAndBadInput) {
  ASSERT_TRUE(NavMesh::Build());
  NavMeshAgent& agent = Agent("Zombie", {0, 0, -8});
  ASSERT_TRUE(agent.SetDestination({0, 0, 8}));
  Frames(30);
  const float remaining = agent.remainingDistance();
  EXPECT_LT(remaining, 16.0f);

  agent.SetIsStopped(true);
  // Two frames pass before the position is noted; from then on it has to stay exactly equal.
  Frames(2);
  const Vector3 held = agent.transform().position();
  Frames(30);
  EXPECT_EQ(agent.transform().position(), held) << "a stopped agent stands at once";
  EXPECT_NEAR(agent.remainingDistance(), Vector3::Distance(held, {0, 0, 8}), 0.05f) << "kept while stopped";
  agent.SetIsStopped(false);
  Frames(10);
  EXPECT_GT(agent.transform().position().z, held.z);

  agent.ResetPath();
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  EXPECT_FALSE(agent.hasPath());

  agent.SetEnabled(false);
  EXPECT_FALSE(agent.SetDestination({5, 0, 5})) << "a no-op while disabled";
  agent.SetEnabled(true);

  // Writing the transform teleports the agent; Warp does too.
  agent.transform().SetPosition({5, 0, 5});
  // A written transform is picked up when the next frame runs, whereas Warp below is checked with
  // no frame in between.
  Frames(1);
  EXPECT_LT(Vector3::Distance(agent.transform().position(), {5, 0, 5}), 0.06f);
  EXPECT_TRUE(agent.Warp({-5, 0, -5}));
  EXPECT_LT(Vector3::Distance(agent.nextPosition(), {-5, 0, -5}), 0.06f);

  // Created only now, so the count covers just the two bad calls: one warning each.
  testing_support::LogCapture log;
  EXPECT_FALSE(agent.SetDestination({std::nanf(""), 0, 0}));
  EXPECT_FALSE(agent.Warp({0, std::numeric_limits<float>::infinity(), 0}));
  EXPECT_EQ(log.Warnings().size(), 2u);
  Frames(5);
  // A NaN or infinity that got into the agent would spread to its transform in these frames.
  EXPECT_TRUE(agent.transform().position().IsFinite());
}

// Turns its object a little every frame, as a zombie turning to a point does.
class Turner : public Component {
  SKORRIN_COMPONENT(Turner)
 public:
  float degrees = 0;
  void OnUpdate() override {
    // Three degrees a frame make exactly 180 after the 60 frames the test runs.
    degrees += 3;
    transform().SetRotation(Quaternion::Euler(0, degrees, 0));
  }
};

// Only a change of position the agent did not make is a teleport: an object
// turned by its own script every frame keeps walking at full speed along its
// path instead of being put back on the mesh, standing, each frame.
TEST_F(NavigationTest, TurningTheObjectIsNoTeleport) {
  ASSERT_TRUE(NavMesh::Build());
  NavMeshAgent& agent = Agent("Zombie", {0, 0, -8});
  // The agent must leave the rotation alone here, or it would fight with the script over it.
  agent.updateRotation = false;
  agent.gameObject().AddComponent<Turner>();
  ASSERT_TRUE(agent.SetDestination({0, 0, 8}));
  Frames(60);
  // An agent put back on the mesh each frame would stand, with a velocity near zero.
  EXPECT_NEAR(agent.velocity().Magnitude(), agent.speed, 0.1f);
  EXPECT_GT(agent.transform().position().z, -8 + 2.4f) << "walked about 2.7 m in its first second";
  // Measured in the navigation step, before that step's walk.
  EXPECT_NEAR(agent.remainingDistance(), Vector3::Distance(agent.transform().position(), {0, 0, 8}), 0.1f);
  EXPECT_EQ(agent.transform().rotation(), Quaternion::Euler(0, 180, 0)) << "the script's turn stands";
}

TEST_F(NavigationTest, DestroyingAnAgentMidFrameLeavesTheOthersWalking) {
  ASSERT_TRUE(NavMesh::Build());
  NavMeshAgent& doomed = Agent("Doomed", {-2, 0, -8});
  NavMeshAgent& other = Agent("Other", {2, 0, -8});
  doomed.SetDestination({-2, 0, 8});
  other.SetDestination({2, 0, 8});
  Frames(10);
  // The killer joins after ten frames, when both agents are under way, and strikes during the
  // update of the next one.
  world.CreateObject("Killer").AddComponent<AgentKiller>().target = Ref<GameObject>(doomed.gameObject());
  Frames(60 * 6);
  EXPECT_EQ(world.Find("Doomed"), nullptr);
  EXPECT_LT(other.remainingDistance(), 0.2f);
}

}  // namespace

namespace {

// Surfaces spread over an area no grid could cover (a stray object far away)
// leave the world without a mesh, with a warning, instead of exhausting memory.
TEST_F(NavigationTest, AMeshOverTooLargeAnAreaIsRefused) {
  testing_support::LogCapture log;
  // The box is tiny, but the mesh's extent has to reach from the room to x = 1.2e9. Being a child
  // of the level root is what makes it count.
  GameObject& stray = Solid("Stray", {1.2e9f, -0.5f, 0}, {1, 1, 1});
  EXPECT_FALSE(NavMesh::Build());
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("too large"), std::string::npos) << log.Warnings()[0];
  world.Destroy(stray);
  Frames(1);
  // The refusal does not stick: once the stray is gone and a frame has run, the same world builds
  // again.
  EXPECT_TRUE(NavMesh::Build());
}

}  // namespace
