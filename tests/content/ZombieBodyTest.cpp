// The built zombie's colliders and ragdoll against the real weapon ray and
// the real physics: head shots land on the head from any side and range,
// body shots on the body, and a dead zombie falls the way its last hit says.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Weapons.h"
#include "content/Zombies.h"
#include "enemies/DamageManager.h"
#include "enemies/RagdollZombie.h"
#include "enemies/SmartZombieAI.h"
#include "items/ItemData.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderApp.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"

namespace {

using game::DamageManager;
using game::RagdollZombie;
using platform::GameObject;
using platform::Vector3;

constexpr double Frame = 1.0 / 60.0;
constexpr float Eye = 1.65f;  // the player's camera height
constexpr int Damage = 25;

// Zombies of the game at the origin facing +z (one standing at a time) on a
// floor, the player far behind them, and a rifle whose ray starts wherever
// the test puts it.
class ZombieBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    platform::Random::Seed(3);
    platform::PhysicsSystem::Of(world_);
    platform::AddHeadlessRenderSystem(world_, {320, 180});
    world_.AddSystem(std::make_unique<platform::AnimationSystem>(world_));
    world_.BeginBuild();
    GameObject& floor = world_.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<platform::BoxCollider>().size = {60, 1, 60};
    GameObject& player = world_.CreateObject("Player");
    player.SetTag("Player");
    player.transform().SetPosition({0, 0, -60});  // out of notice: the zombie stands
    // A watching camera: a dead body in view stays in the scene.
    GameObject& eye = world_.CreateObject("Watcher");
    eye.transform().SetPosition({0, 6, 12});
    eye.transform().SetRotation(platform::Quaternion::LookRotation(Vector3{0, -6, -12}));
    eye.AddComponent<platform::Camera>().fieldOfView = 90;
    // A walker, a lanky runner, the glowing one and the bulky thrower.
    for (int type : {0, 1, 10, 12})
      zombies_.push_back(&content::BuildZombie(world_, nullptr, "Zombie" + std::to_string(type), 1, type));

    GameObject& gun = world_.CreateObject("Gun");
    auto& item = gun.AddComponent<game::ItemData>();
    item.itemID = 13;
    item.maxUnit = 4;
    item.maxUnitStart = 3;
    gun.AddComponent<platform::Animator>().SetController(content::WeaponController(0.05f, 1.0f));
    arms_ = &gun.AddComponent<game::ArmControllerScript>();
    arms_->damage = Damage;
    arms_->maxAmmoInMag = 1000;
    arms_->currentAmmoInMag = 1000;
    arms_->ShootSettings.maxAngle = 0;  // no deviation
    world_.EndBuild();
    arms_->InitAmmo();
    RunSeconds(0.6);
  }
  // Only the one zombie under test stands in the scene.
  void Use(GameObject& zombie) {
    for (GameObject* other : zombies_) other->SetActive(false);
    zombie_ = &zombie;
    zombie.SetActive(true);
    health_ = zombie.GetComponent<DamageManager>();
    world_.RunFrame(Frame);
  }
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
  }
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }
  GameObject& Bone(const char* name) {
    GameObject* found = RagdollZombie::GetChildObject(*zombie_, name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  Vector3 HeadCentre() { return Bone("Head").GetComponent<platform::CapsuleCollider>()->bounds().center; }
  Vector3 ChestCentre() {
    GameObject& chest = Bone("Chest");
    return chest.transform().TransformPoint(chest.GetComponent<platform::BoxCollider>()->center);
  }
  // One shot from `from` at `target`; the damage it did.
  float ShootFrom(Vector3 from, Vector3 target) {
    health_->currentHP = 1000;
    arms_->transform().SetPosition(from);
    arms_->transform().SetRotation(platform::Quaternion::LookRotation(target - from));
    arms_->Shoot();
    return 1000 - health_->currentHP;
  }

  testing_support::TempDir dir_;
  platform::World world_;
  std::vector<GameObject*> zombies_;
  GameObject* zombie_ = nullptr;
  DamageManager* health_ = nullptr;
  game::ArmControllerScript* arms_ = nullptr;
};

// The head's capsule stands clear of the body's: from the front, the side and
// behind, near and far, a shot at the head triples the damage and one at the
// chest does not, for each build of body and in each pose of the chase.
TEST_F(ZombieBodyTest, HeadShotsLandOnTheHeadAndBodyShotsOnTheBody) {
  struct Side {
    const char* name;
    Vector3 direction;  // from the zombie towards the shooter
  };
  const Side sides[] = {{"front", {0, 0, 1}}, {"side", {1, 0, 0}}, {"behind", {0, 0, -1}}, {"oblique", {-0.6f, 0, 0.8f}}};
  struct Pose {
    const char* state;
    float speed;  // the "Speed" value that holds the state
  };
  for (GameObject* zombie : zombies_) {
    Use(*zombie);
    zombie_->GetComponent<game::SmartZombieAI>()->SetEnabled(false);
    auto* anim = zombie_->GetComponent<platform::Animator>();
    for (const Pose pose : {Pose{"Zombie_Idle", 0}, Pose{"Zombie_Walk", 1.1f}, Pose{"Zombie_Run", 2.1f},
                            Pose{"Zombie_FastRun", 3.1f}, Pose{"Zombie_Attack", 1}}) {
      anim->SetFloat("Speed", pose.speed);
      anim->Play(pose.state);
      for (double t : {0.1, 0.35}) {
        RunSeconds(t);
        ASSERT_EQ(anim->currentStateName(), pose.state);
        for (const Side& side : sides) {
          for (float distance : {1.0f, 3.0f, 10.0f}) {
            SCOPED_TRACE(zombie->name() + " " + pose.state + " " + side.name + " " + std::to_string(distance) + " m");
            const Vector3 from = zombie_->transform().position() + side.direction * distance + Vector3{0, Eye, 0};
            EXPECT_FLOAT_EQ(ShootFrom(from, HeadCentre()), 3 * Damage);
            EXPECT_FLOAT_EQ(ShootFrom(from, ChestCentre()), Damage);
          }
        }
      }
    }
  }
}

// The death-impulse record decides the fall: a bullet's push carries the body
// along the bullet, an explosion's throws it away from the centre with lift.
TEST_F(ZombieBodyTest, TheDeadFallAlongTheBulletOrAwayFromTheBlast) {
  struct Case {
    const char* name;
    bool explosion;
    Vector3 vector;     // the bullet's force, or the blast's centre
    Vector3 expected;   // the horizontal way the body must go
  };
  const Case cases[] = {
      {"bullet along +x", false, {10000, 0, 0}, {1, 0, 0}},
      {"bullet along -z", false, {0, 0, -10000}, {0, 0, -1}},
      {"blast from -x", true, {-2, 0.5f, 0}, {1, 0, 0}},
      {"blast from +z", true, {0, 0.5f, 2}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(*zombies_[0]);
    health_->RestartZombie();
    world_.RunFrame(Frame);
    auto* ragdoll = zombie_->GetComponent<RagdollZombie>();
    ASSERT_FALSE(ragdoll->isRagdolled());
    const Vector3 before = ragdoll->spineBody()->position();
    // The record a weapon or an explosion writes before the killing damage.
    health_->damageExplosion = c.explosion;
    health_->damageForce = c.explosion ? Vector3::Zero() : c.vector;
    if (c.explosion) {
      health_->explosionForce = 4000;
      health_->explosionPosition = c.vector;
      health_->explosionRadius = 12.5f;
    }
    health_->ApplyDamage(health_->currentHP);
    RunSeconds(1);
    ASSERT_TRUE(health_->isDead);
    EXPECT_TRUE(ragdoll->isRagdolled());
    const Vector3 moved = ragdoll->spineBody()->position() - before;
    EXPECT_GT(Vector3::Dot(moved, c.expected), 0.4f) << "the body goes the record's way";
    EXPECT_LT(std::abs(Vector3::Dot(moved, Vector3::Cross(c.expected, Vector3::Up()))), 0.3f) << "and not sideways";
    EXPECT_LT(ragdoll->spineBody()->position().y, before.y - 0.3f) << "it falls";
    zombie_->transform().SetPosition({0, 0, 0});
  }
}

}  // namespace
