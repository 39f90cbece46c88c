/*
 * Builds small scenes in a World, advances it by hand and checks what casts, overlaps, contact
 * callbacks, forces, joints and the character capsule report. Tests make objects with Box and
 * Ball, change transforms or component fields, and call Step to run frames of 0.02 s, one physics
 * step each. Casts find newly created colliders at once, whereas moved transforms, added forces
 * and callbacks are checked after a step. ContactLog records the callbacks an object receives, and
 * Destroyer removes an object in mid-frame. CharacterTest adds a floor and a player to the same
 * fixture, and its Walk moves the controller before running each frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joints.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

// Counts the physics callbacks its object receives.
class ContactLog : public Component {
  SKORRIN_COMPONENT(ContactLog)
 public:
  int enters = 0, stays = 0, exits = 0, collisions = 0;
  // Names rather than references, so they can still be compared after the other object has been
  // destroyed.
  std::vector<std::string> others;
  // Overwritten by each new collision, and kept by value because the callback's argument belongs
  // to the caller.
  Collision lastCollision;
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    others.push_back(other.gameObject().name());
  }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider&) override { ++exits; }
  void OnCollisionEnter(Collision& collision) override {
    ++collisions;
    lastCollision = collision;
  }
};

// Destroys a target object from its OnUpdate, in the middle of a frame.
class Destroyer : public Component {
  SKORRIN_COMPONENT(Destroyer)
 public:
  // Becomes empty once the target is freed, so later frames find null here and do nothing.
  Ref<GameObject> target;
  void OnUpdate() override {
    if (GameObject* t = target.Get()) Destroy(*t);
  }
};

struct PhysicsTest : ::testing::Test {
  World world;

  // One frame of exactly one physics step.
  void Step(int frames = 1) {
    // The frame time has to equal the physics step. Tests count callbacks per step and work out
    // velocities from 0.02 s, so another value would break those numbers.
    for (int i = 0; i < frames; ++i) world.RunFrame(0.02);
  }

  // Makes a static collider, without a Rigidbody. The size is the full edge length: a unit box at
  // z = 5 spans 4.5 to 5.5.
  GameObject& Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
    GameObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }

  // Makes a sphere with its own Rigidbody. A kinematic one moves when its transform is set; the
  // others are moved by forces, contacts and, unless it is turned off, gravity.
  GameObject& Ball(const std::string& name, Vector3 position, float radius, bool kinematic, bool gravity = true) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<SphereCollider>().radius = radius;
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = kinematic;
    rb.useGravity = gravity;
    return o;
  }

  // A ragdoll bone while its owner lives: kinematic, its box of the given size off.
  GameObject& ShapelessBone(Vector3 position, float size) {
    GameObject& o = world.CreateObject("Bone");
    o.transform().SetPosition(position);
    o.AddComponent<Rigidbody>().isKinematic = true;
    o.AddComponent<BoxCollider>().size = {size, size, size};
    // With its single box off the body has no shape, so rays pass through it until a test enables
    // the box again.
    o.GetComponent<BoxCollider>()->SetEnabled(false);
    return o;
  }
};

TEST_F(PhysicsTest, RayHitsNearestColliderAndMasksAreLiteralBits) {
  GameObject& nearBox = Box("Near", {0, 0, 5}, {1, 1, 1}, 12);
  Box("Far", {0, 0, 10}, {1, 1, 1}, 0);
  Box("Ignored", {0, 0, 3}, {1, 1, 1}, 2);  // layer 2: skipped by the default mask

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &nearBox);
  // The near face lies half an edge before the centre: 5 - 0.5 = 4.5. The layer 2 box at z = 3 is
  // closer but is not in the default mask.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // Box adds no Rigidbody, so the hit has a collider and an object but no body.
  EXPECT_EQ(hit.rigidbody, nullptr);

  // Clears the single bit of layer 12 and leaves the rest of the default mask, so the ray goes on
  // to the box at z = 10.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers & ~(1u << 12)));
  EXPECT_EQ(hit.gameObject->name(), "Far") << "a mask without layer 12 never hits the near box";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 0u));
  // Naming layer 2 outright reaches the box that the default mask leaves out.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 2));
  EXPECT_EQ(hit.gameObject->name(), "Ignored");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "too short to reach";

  std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers);
  ASSERT_EQ(all.size(), 3u);
  // The hits come nearest first, at 2.5, 4.5 and 9.5. The boxes were created in another order, so
  // this cannot be creation order.
  EXPECT_EQ(all[0].gameObject->name(), "Ignored");
  EXPECT_EQ(all[1].gameObject->name(), "Near");
  EXPECT_EQ(all[2].gameObject->name(), "Far");
}

TEST_F(PhysicsTest, CastsDoNotReportAColliderContainingTheirStart) {
  Box("Around", {0, 0, 0}, {2, 2, 2});
  Box("Ahead", {0, 0, 6}, {1, 1, 1});
  Ball("Ball", {0, 0, 0.5f}, 0.3f, true);  // a body's collider around the start too
  // Inside the box, which spans -1 to 1 along z, and at the very centre of the ball.
  const Vector3 start{0, 0, 0.5f};

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(start, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "Ahead");
  std::vector<RaycastHit> all = Physics::RaycastAll(start, {0, 0, 1});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].gameObject->name(), "Ahead");
  ASSERT_TRUE(Physics::SphereCast(start, 0.2f, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.gameObject->name(), "Ahead");
  // A sphere cast's distance is how far the sphere's centre travels until its surface touches: the
  // face at 5.5, less the start at 0.5, less the radius of 0.2, gives 4.8.
  EXPECT_NEAR(hit.distance, 5.5f - 0.5f - 0.2f, 0.05f);

  // From outside, the box around is the nearest hit.
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject->name(), "Around");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, CastsAndOverlapsSkipTriggersAndReportEachColliderOnce) {
  GameObject& trigger = Box("Trigger", {0, 0, 3}, {1, 1, 1});
  trigger.GetComponent<BoxCollider>()->isTrigger = true;
  // Each test that turns a live collider into a trigger calls Refresh straight after setting the
  // flag. Keep the two together.
  trigger.GetComponent<BoxCollider>()->Refresh();
  Box("Wall", {0, 0, 6}, {1, 1, 1}, 5);
  GameObject& body = Ball("Body", {1, 0, 0}, 0.4f, true);
  // A child with a collider but no Rigidbody of its own, so its collider belongs to the parent's
  // body.
  GameObject& limb = world.CreateObject("Limb", &body);
  limb.transform().SetLocalPosition({0, 0.5f, 0});
  limb.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers));
  EXPECT_EQ(hit.gameObject->name(), "Wall");

  std::vector<Collider*> found = Physics::OverlapSphere({1, 0.2f, 0}, 1.0f);
  // Both colliders of the one body are in reach and are listed separately, so a body with several
  // shapes yields several entries, but each collider appears once.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(found[0], found[1]);
  for (Collider* c : found) EXPECT_EQ(c->attachedRigidbody(), body.GetComponent<Rigidbody>());
  // Layer 5 belongs to the wall, which is out of reach, and the colliders in reach are on other
  // layers.
  EXPECT_TRUE(Physics::OverlapSphere({1, 0.2f, 0}, 1.0f, 1u << 5).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 0.2f).empty()) << "the trigger alone is never reported";

  // A ray on the limb reports the limb's collider and the body's object.
  ASSERT_TRUE(Physics::Raycast({1, 0.5f, -3}, {0, 0, 1}, hit));
  // The ray runs at y = 0.5, above the ball's top at 0.4 and through the limb, which spans 0.35 to
  // 0.65. So it is the limb that is hit, while the body comes from its parent.
  EXPECT_EQ(hit.gameObject, &limb);
  EXPECT_EQ(hit.rigidbodyObject, &body);
}

TEST_F(PhysicsTest, MeshCollidersAreHitFromBothSidesAndCarryBodies) {
  // A 4 x 4 m square at z = 5, and a floor made of two triangles.
  GameObject& panel = world.CreateObject("Panel");
  panel.SetLayer(12);
  panel.transform().SetPosition({0, 0, 5});
  // The two triangles share the diagonal y = x. The rays below run at x = 0, y = 0.2, so they meet
  // the inside of a triangle and not the shared edge.
  panel.AddComponent<MeshCollider>().SetMesh({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}, {0, 1, 2, 0, 2, 3});
  Box("Behind", {0, 0, 8}, {1, 1, 1});
  GameObject& floor = world.CreateObject("Floor");
  floor.transform().SetPosition({20, 0, 0});
  // Placed 20 m aside so that it stays clear of the rays along x = 0. The index order makes the
  // triangles face up, toward the falling ball.
  floor.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &panel);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  // The index order gives the panel a geometric normal along +z, so here the reported normal is
  // turned round to face the ray's start.
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0.2f, 7}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.gameObject, &panel);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f) << "the normal faces the ray's start";
  ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, {0, 0, 1}, hit, 100, ~(1u << 12)));
  EXPECT_EQ(hit.gameObject->name(), "Behind");
  std::vector<RaycastHit> all = Physics::RaycastAll({0, 0.2f, 0}, {0, 0, 1});
  // The panel counts once although it consists of two triangles.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject, &panel);

  // Moving the mesh moves what rays hit.
  panel.transform().SetPosition({0, 0, 3});
  // The step carries the moved transform into the physics world before the ray is cast.
  Step();
  ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);

  GameObject& ball = Ball("Ball", {20, 1, 0}, 0.25f, false);
  Step(60);
  // At rest the centre is one radius above the floor's surface at y = 0.
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
}

// The ways a collider leaves a trigger; each must end with exactly one exit.
enum class Leave { Teleport, DisableCollider, Deactivate, Destroy };

// Runs its body once for each way of leaving, with a new World each time.
class TriggerExitTest : public PhysicsTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(TriggerExitTest, OneEnterStaysThenOneExit) {
  // Layer 2 is left out of default casts, but the volume must still report what enters it.
  GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, 2);
  volume.GetComponent<BoxCollider>()->isTrigger = true;
  volume.GetComponent<BoxCollider>()->Refresh();
  ContactLog& volumeLog = volume.AddComponent<ContactLog>();
  GameObject& visitor = Ball("Visitor", {0, 0, -5}, 0.3f, true);
  ContactLog& visitorLog = visitor.AddComponent<ContactLog>();

  Step(2);
  EXPECT_EQ(volumeLog.enters, 0);
  // Jumps from outside to the centre without passing the edge. The next step must still notice the
  // overlap and tell both objects.
  visitor.transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(volumeLog.enters, 1);
  EXPECT_EQ(visitorLog.enters, 1);
  EXPECT_EQ(volumeLog.stays, 0) << "stay starts the step after enter";
  Step(3);
  EXPECT_EQ(volumeLog.enters, 1);
  // Three steps give three stays because the step that reported the enter adds none.
  EXPECT_EQ(volumeLog.stays, 3);
  EXPECT_EQ(visitorLog.stays, 3);

  switch (GetParam()) {
    case Leave::Teleport: visitor.transform().SetPosition({0, 0, 30}); break;
    case Leave::DisableCollider: visitor.GetComponent<SphereCollider>()->SetEnabled(false); break;
    case Leave::Deactivate: visitor.SetActive(false); break;
    case Leave::Destroy: world.Destroy(visitor); break;
  }
  // Run for three steps so that a repeated exit would show up in the count. After Destroy the
  // visitor and its log are gone, so only the volume's log is read from here on.
  Step(3);
  EXPECT_EQ(volumeLog.exits, 1);
  EXPECT_EQ(volumeLog.enters, 1);
  // Still 3: the step that reports the exit does not report a stay as well.
  EXPECT_EQ(volumeLog.stays, 3);
  ASSERT_EQ(volumeLog.others.size(), 1u);
  EXPECT_EQ(volumeLog.others[0], "Visitor");
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerExitTest,
                         ::testing::Values(Leave::Teleport, Leave::DisableCollider, Leave::Deactivate, Leave::Destroy));

TEST_F(PhysicsTest, DestroyingABodyMidFrameRemovesItAndNoCallbackReachesIt) {
  GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2});
  volume.GetComponent<BoxCollider>()->isTrigger = true;
  volume.GetComponent<BoxCollider>()->Refresh();
  ContactLog& volumeLog = volume.AddComponent<ContactLog>();
  GameObject& visitor = Ball("Visitor", {0, 0, 0}, 0.3f, true);
  visitor.AddComponent<ContactLog>();
  // A Ref can be asked whether the log still exists; a plain reference would dangle once the
  // visitor is freed.
  Ref<ContactLog> visitorLog(visitor.GetComponent<ContactLog>());
  Step();
  ASSERT_EQ(volumeLog.enters, 1);
  PhysicsSystem* system = PhysicsSystem::Find(world);
  ASSERT_NE(system, nullptr);
  // Kept as a baseline, so the check below does not depend on how many bodies the scene has. The
  // object created next has no collider or Rigidbody and does not change the count.
  const size_t bodies = system->bodyCount();

  world.CreateObject("Killer").AddComponent<Destroyer>().target = Ref<GameObject>(visitor);
  Step();
  EXPECT_FALSE(visitorLog) << "freed at the end of the frame";
  EXPECT_EQ(system->bodyCount(), bodies - 1);
  // The volume still gets its exit although the visitor is removed in the same frame.
  EXPECT_EQ(volumeLog.exits, 1);
  Step(2);
  EXPECT_EQ(volumeLog.exits, 1);
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 3.0f, Physics::AllLayers));
}

TEST_F(PhysicsTest, CopiesOfLiveObjectsGetTheirOwnBodies) {
  GameObject& original = Ball("Crate", {0, 0, 5}, 0.5f, true);
  GameObject& copy = world.Instantiate(original, Vector3{3, 0, 5}, Quaternion::Identity());
  PhysicsSystem* system = PhysicsSystem::Find(world);
  ASSERT_NE(system, nullptr);
  // Counted without a step in between, so the copy has its body as soon as Instantiate returns.
  EXPECT_EQ(system->bodyCount(), 2u);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
  // The hit must lead to the copy; a body still tied to the original would name the wrong object.
  EXPECT_EQ(hit.gameObject, &copy);
  world.Destroy(copy);
  // Destroy takes effect at the end of a frame, so the count is read after one has run.
  Step();
  EXPECT_EQ(system->bodyCount(), 1u);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &original) << "removing the copy leaves the original in place";
}

TEST_F(PhysicsTest, ExplosionPushesAwayLessFartherOutAndNotBeyondItsRadius) {
  const Vector3 centre{0, 0, 0};
  GameObject& close = Ball("Close", {2, 0, 0}, 0.2f, false, false);
  GameObject& middle = Ball("Middle", {0, 0, 4}, 0.2f, false, false);
  GameObject& outside = Ball("Outside", {-7, 0, 0}, 0.2f, false, false);
  // Gravity is off for the three bodies, so the explosion is the sole source of their velocity.
  // The outside one sits at 7 m, beyond the radius of 6.
  for (GameObject* o : {&close, &middle, &outside})
    o->GetComponent<Rigidbody>()->AddExplosionForce(500, centre, 6, 0);
  Step();
  Vector3 vClose = close.GetComponent<Rigidbody>()->velocity();
  Vector3 vMiddle = middle.GetComponent<Rigidbody>()->velocity();
  EXPECT_GT(vClose.x, 0.0f);
  EXPECT_GT(vMiddle.z, 0.0f);
  EXPECT_GT(vClose.Magnitude(), vMiddle.Magnitude());
  // 500 N over one 0.02 s step on 1 kg, at 2/3 and 1/3 strength.
  EXPECT_NEAR(vClose.Magnitude(), 500 * (1 - 2.0f / 6) * 0.02f, 0.05f);
  // Works out to 3.33 m/s here and 6.67 m/s for the close body. The distance is taken to the
  // body's centre: measured to the surface, the close one would be at 1.8 m and get 7 m/s.
  EXPECT_NEAR(vMiddle.Magnitude(), 500 * (1 - 4.0f / 6) * 0.02f, 0.05f);
  EXPECT_EQ(outside.GetComponent<Rigidbody>()->velocity(), Vector3::Zero());
  EXPECT_GT(close.transform().position().x, 2.0f) << "dynamic bodies write their transforms back";

  // The upwards modifier lowers the centre, so a body level with it is lifted.
  GameObject& lifted = Ball("Lifted", {3, 0, 0}, 0.2f, false, false);
  lifted.GetComponent<Rigidbody>()->AddExplosionForce(500, centre, 6, 3, ForceMode::Impulse);
  Step();
  Vector3 v = lifted.GetComponent<Rigidbody>()->velocity();
  EXPECT_GT(v.y, 0.0f);
  // Checks the direction of the push and leaves its strength open.
  EXPECT_NEAR(v.y, v.x, 0.01f) << "centre 3 m below, body 3 m aside: 45 degrees";
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step for 10 units on a 2 kg body
  };
  // Force and Acceleration act over the 0.02 s step, the other two at once; Force and Impulse are
  // divided by the mass. For 10 units on 2 kg that gives 0.1, 0.2, 5 and 10 m/s.
  const Case cases[] = {{ForceMode::Force, 10 * 0.02f / 2},
                        {ForceMode::Acceleration, 10 * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  int index = 0;
  for (const Case& c : cases) {
    // Spaced 3 m apart so that the bodies do not touch: even the fastest moves just 0.2 m in the
    // step.
    GameObject& o = Ball("Body" + std::to_string(index), {float(index) * 3, 10, 0}, 0.2f, false, false);
    Rigidbody& rb = *o.GetComponent<Rigidbody>();
    // Set before the force is added, so the force is scaled with 2 kg whether that happens now or
    // in the step.
    rb.mass = 2;
    rb.AddForce({10, 0, 0}, c.mode);
    ++index;
  }
  Step();
  for (int i = 0; i < index; ++i) {
    Rigidbody& rb = *world.Find("Body" + std::to_string(i))->GetComponent<Rigidbody>();
    EXPECT_NEAR(rb.velocity().x, cases[i].expected, 1e-3f) << "mode " << i;
  }
  // Forces do not carry over to the step after.
  Step();
  // A force left over from the first step would have doubled this from 0.1 to 0.2.
  EXPECT_NEAR(world.Find("Body0")->GetComponent<Rigidbody>()->velocity().x, cases[0].expected, 1e-3f);
}

TEST_F(PhysicsTest, BodiesFallAndCollideKinematicOnesFollowTheirTransforms) {
  // The centre is half a thickness below zero, which puts the surface at y = 0. A ball of radius
  // 0.5 therefore rests at y = 0.5.
  GameObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  ContactLog& floorLog = floor.AddComponent<ContactLog>();
  GameObject& ball = Ball("Ball", {0, 2, 0}, 0.5f, false);
  ContactLog& ballLog = ball.AddComponent<ContactLog>();
  GameObject& mover = Ball("Mover", {5, 2, 0}, 0.5f, true);
  Step(100);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  // The ball stays in contact long after landing, yet OnCollisionEnter comes once. The floor hears
  // of it too, although it has no Rigidbody.
  EXPECT_EQ(ballLog.collisions, 1);
  EXPECT_EQ(floorLog.collisions, 1);
  EXPECT_EQ(ballLog.lastCollision.gameObject, &floor);
  EXPECT_NEAR(ballLog.lastCollision.normal.y, 1.0f, 0.05f) << "from the floor toward the ball";
  EXPECT_NEAR(ballLog.lastCollision.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(mover.transform().position().y, 2.0f, 1e-5f) << "kinematic bodies do not fall";

  mover.transform().SetPosition({-5, 3, 0});
  RaycastHit hit;
  // Brings the body to the transform set above; the ray then looks for it at the new place.
  Step();
  ASSERT_TRUE(Physics::Raycast({-5, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject, &mover);

  // A ragdoll switch: the kinematic body becomes dynamic at the next step and falls.
  mover.GetComponent<Rigidbody>()->isKinematic = false;
  Step(100);
  EXPECT_NEAR(mover.transform().position().y, 0.5f, 0.05f);

  // Resting bodies fall asleep; a force wakes them.
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  Step(200);
  EXPECT_TRUE(rb.IsSleeping());
  // On 1 kg this adds 50 m/s, so one step of gravity cannot bring the speed below the limit
  // checked.
  rb.AddForce({0, 50, 0}, ForceMode::Impulse);
  Step();
  EXPECT_FALSE(rb.IsSleeping());
  EXPECT_GT(rb.velocity().y, 1.0f);
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
  GameObject& ball = Ball("Ball", {0, 1, 0}, 0.5f, false);
  // Set after the collider and the body were made, so the collision filter has to follow a later
  // change of layer.
  ball.SetLayer(10);
  Physics::IgnoreLayerCollision(9, 10);
  // Asked with the layers swapped, since a pair has no order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
  Step(50);
  // One second of falling takes the ball well past the floor, where it would otherwise rest at
  // 0.5.
  EXPECT_LT(ball.transform().position().y, -1.0f);
  // The setting is made through a static call that names no World, so it is undone here. The
  // checks above are expectations, which let the test get this far even when they fail.
  Physics::IgnoreLayerCollision(9, 10, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 10));
}

TEST_F(PhysicsTest, NonFiniteInputIsRefusedWithOneLogLine) {
  // Created before the first bad call. Its count keeps growing, so the checks read 1, 3 and 5 for
  // the five refused calls, queries included.
  testing_support::LogCapture log;
  GameObject& ball = Ball("Ball", {0, 5, 0}, 0.5f, false, false);
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();

  rb.AddForce({nan, 0, 0});
  EXPECT_EQ(log.Warnings().size(), 1u);
  rb.AddExplosionForce(inf, {0, 0, 0}, 5);
  rb.SetVelocity({0, inf, 0});
  EXPECT_EQ(log.Warnings().size(), 3u);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, inf, 0}, 1).empty());
  EXPECT_EQ(log.Warnings().size(), 5u);
  Step(3);
  // Exactly zero because gravity is off. A NaN that got through would fail this check as well,
  // since it compares unequal to everything.
  EXPECT_EQ(rb.velocity(), Vector3::Zero());
  EXPECT_TRUE(ball.transform().position().IsFinite());
}

TEST_F(PhysicsTest, HingeJointKeepsALimbAttachedWhileItFalls) {
  GameObject& upper = Ball("Upper", {0, 5, 0}, 0.2f, true);
  GameObject& lower = Ball("Lower", {0, 4, 0}, 0.2f, false);
  HingeJoint& hinge = lower.AddComponent<HingeJoint>();
  hinge.connectedBody = Ref<Rigidbody>(upper.GetComponent<Rigidbody>());
  // Given in the limb's own space: with the limb at y = 4 the hinge point is at y = 4.5, halfway
  // to the upper body.
  hinge.anchor = {0, 0.5f, 0};
  // An axis along z confines the swing to the x-y plane. The push below lies in that plane, and
  // the check on z relies on it.
  hinge.axis = {0, 0, 1};
  lower.GetComponent<Rigidbody>()->AddForce({30, 0, 0}, ForceMode::Impulse);
  Step(60);
  // The limb swings about the hinge point but stays one metre from the upper body.
  EXPECT_NEAR(Vector3::Distance(lower.transform().position(), upper.transform().position()), 1.0f, 0.05f);
  EXPECT_NEAR(lower.transform().position().z, 0.0f, 0.05f);

  // A cone-twist joint to the world holds its body near its anchor too.
  GameObject& hanging = Ball("Hanging", {5, 4, 0}, 0.2f, false);
  // Without a connectedBody the joint holds on to the world. The anchor, one metre above the body,
  // is fixed at (5, 5, 0).
  hanging.AddComponent<ConeTwistJoint>().anchor = {0, 1, 0};
  Step(60);
  EXPECT_NEAR(Vector3::Distance(hanging.transform().position(), {5, 5, 0}), 1.0f, 0.05f);
}

// A ragdoll bone while its owner lives: a kinematic body whose box is off, moved
// by the animation. Let go, it starts from where its transform is now.
TEST_F(PhysicsTest, ABodyWithoutShapesThatMovedIsLetGoFromWhereItIsNow) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& bone = ShapelessBone({0, 2, 0}, 0.4f);
  Rigidbody& body = *bone.GetComponent<Rigidbody>();
  BoxCollider& box = *bone.GetComponent<BoxCollider>();
  // Ends at x = 10 after 20 moves of 0.5 m. That is 25 m/s, so a body that kept the speed of its
  // animation would fly off when let go; the check on x further down rules this out.
  for (int i = 1; i <= 20; ++i) {
    bone.transform().SetPosition({0.5f * float(i), 2, 0});
    Step();
  }
  EXPECT_FALSE(Physics::Raycast({10, 2, -5}, {0, 0, 1}, 10)) << "no shape while the box is off";

  // Both changes are made before the step, so the body gets its shape and becomes dynamic
  // together.
  box.SetEnabled(true);
  body.isKinematic = false;
  Step();
  RaycastHit hit;
  // Takes the height from the transform because the bone has already begun to fall during the
  // step.
  ASSERT_TRUE(Physics::Raycast({10, bone.transform().position().y, -5}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.gameObject, &bone);
  EXPECT_FALSE(Physics::Raycast({0, 2, -5}, {0, 0, 1}, 10)) << "nothing where it was made";
  Step(60);
  EXPECT_NEAR(bone.transform().position().x, 10.0f, 0.05f) << "let go at rest: it falls straight down";
  // Half of the box's 0.4 m edge, resting on the surface at y = 0.
  EXPECT_NEAR(bone.transform().position().y, 0.2f, 0.05f);
}

// The same bone on a joint: its joint takes hold where the bone is when it is
// let go, not where it was made, so the limb does not spring back to that pose.
TEST_F(PhysicsTest, AJointedBodyWithoutShapesIsHeldFromWhereItIsLetGo) {
  GameObject& bone = ShapelessBone({0, 2, 0}, 0.2f);
  Rigidbody& body = *bone.GetComponent<Rigidbody>();
  BoxCollider& box = *bone.GetComponent<BoxCollider>();
  // Where the bone is made, this anchor lies at (0, 3, 0). After the move it lies at (3, 3, 0),
  // and that is the point the joint has to use on release.
  bone.AddComponent<ConeTwistJoint>().anchor = {0, 1, 0};
  Step(5);
  bone.transform().SetPosition({3, 2, 0});
  Step(5);

  box.SetEnabled(true);
  body.isKinematic = false;
  Step(60);
  EXPECT_NEAR(Vector3::Distance(bone.transform().position(), {3, 3, 0}), 1.0f, 0.05f);
  // A joint still holding the old anchor would pull the bone back toward x = 0.
  EXPECT_NEAR(bone.transform().position().x, 3.0f, 0.1f) << "hangs below the anchor it was let go at";
}

struct CharacterTest : PhysicsTest {
  // Points, like the player below, at something the World owns, so it is valid while the player
  // exists and must not be deleted here.
  CharacterController* controller = nullptr;
  GameObject* player = nullptr;
  void SetUp() override {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    player = &world.CreateObject("Player");
    player->transform().SetPosition({0, 0, 0});
    controller = &player->AddComponent<CharacterController>();
    // Raises the capsule so that the transform marks the feet: standing on the floor reads as y =
    // 0.
    controller->center = {0, 0.9f, 0};
  }
  // Move takes a distance for one call, not a speed. The extra 0.05 m downward presses the capsule
  // onto the floor, so it stays grounded and comes down after a ledge. The motion is requested
  // before the frame runs.
  void Walk(Vector3 perFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      controller->Move(perFrame + Vector3{0, -0.05f, 0});
      world.RunFrame(0.02);
    }
  }
};

TEST_F(CharacterTest, CapsuleStopsAtAWallAndSlidesAlongIt) {
  Box("Wall", {2.5f, 1.5f, 0}, {1, 3, 40});
  Walk({0.05f, 0, 0.05f}, 100);
  Vector3 p = player->transform().position();
  // The wall's face is at x = 2, so the centre stops one radius before it. The two limits leave
  // room for a small gap.
  EXPECT_LT(p.x, 2.0f - controller->radius + 0.01f);
  EXPECT_GT(p.x, 2.0f - controller->radius - 0.1f);
  // 100 frames of 0.05 m ask for 5 m along z, nearly all of which must survive the contact.
  EXPECT_GT(p.z, 4.5f) << "the motion along the wall is kept";
  EXPECT_NEAR(p.y, 0.0f, 0.03f);
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_TRUE(controller->collisionFlags() & CollisionSides);
}

TEST_F(CharacterTest, StepsUpLowLedgesButNotHighOnes) {
  // Its top is at 0.1 + 0.1 = 0.2 m, while the ledge below reaches 0.6 m. Both begin at z = 2, so
  // the two walks differ only in height.
  Box("Step", {0, 0.1f, 3}, {4, 0.2f, 2});
  Box("Ledge", {10, 0.3f, 3}, {4, 0.6f, 2});
  Walk({0, 0, 0.05f}, 80);
  EXPECT_GT(player->transform().position().z, 3.0f);
  EXPECT_NEAR(player->transform().position().y, 0.2f, 0.03f);

  player->transform().SetPosition({10, 0, 0});  // a teleport by transform
  // The first Move has to start from the transform just set; a position remembered from the
  // earlier walk would bring the player back, which the check on x would show.
  Walk({0, 0, 0.05f}, 80);
  EXPECT_LT(player->transform().position().z, 2.0f - controller->radius + 0.02f);
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.03f);
  EXPECT_NEAR(player->transform().position().x, 10.0f, 1e-3f);
}

TEST_F(CharacterTest, CastsAndTriggersSeeTheCapsuleAndADisabledOneDoesNotMove) {
  GameObject& volume = Box("Volume", {0, 1, 3}, {2, 2, 1}, 2);
  volume.GetComponent<BoxCollider>()->isTrigger = true;
  volume.GetComponent<BoxCollider>()->Refresh();
  ContactLog& log = volume.AddComponent<ContactLog>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, player);
  // 30 frames of 0.1 m take the player to z = 3, the middle of the volume.
  Walk({0, 0, 0.1f}, 30);
  EXPECT_EQ(log.enters, 1);
  EXPECT_GT(player->transform().position().z, 2.9f) << "triggers do not block";

  controller->SetEnabled(false);
  // Switching the controller off takes its capsule away, and the step lets the volume notice and
  // report the exit.
  Step();
  EXPECT_EQ(log.exits, 1);
  const Vector3 before = player->transform().position();
  // A disabled controller reports no contact and leaves the transform as it was, so callers need
  // not test for it first.
  EXPECT_EQ(controller->Move({1, 0, 0}), CollisionNone);
  EXPECT_EQ(player->transform().position(), before);
  // The mask 1 stands for layer 0 alone. It keeps the volume on layer 2 out of the answer, and the
  // ray at y = 1 passes above the floor.
  EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 20, 1u));
}

}  // namespace
