/*
 * Runs explosives in a small simulated world and checks what their blasts leave behind: health,
 * flags, ragdoll forces, pooled wrecks and effects. A test places objects, then either raises a
 * flag such as explode or isHit and steps frames until the object blows up, or calls Explode or a
 * contact handler directly. A platform::Ref to an object turns false once that object is
 * destroyed, so loops wait on it and assertions read it. Where a test sets a zombie's health, it
 * first runs one frame after building the zombie.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/DamageManager.h"
#include "enemies/RagdollZombie.h"
#include "menu/MenuDamageManager.h"
#include "platform/TestSupport.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kit/ObjectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "weapons/Explosion.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/FlamethrowerScript.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/GasTankScript.h"
#include "weapons/GrenadeScript.h"
#include "weapons/ProjectileScript.h"

namespace {

using game::DamageManager;
using platform::GameObject;
using platform::Vector3;

// Simulated time moves in these fixed steps, not by the wall clock, so 0.5 s is 30 frames on a
// machine of any speed.
constexpr double Frame = 1.0 / 60.0;

// A floor, the player (health and flashbang effect), and helpers that build
// zombies with a ragdoll, barrels, gas tanks and the pools they draw from.
class ExplosivesTest : public ::testing::Test {
 protected:
  // Everything shared is created between BeginBuild and EndBuild, and one frame runs before the
  // test body, by which time the preloaded pool copies exist.
  void SetUp() override {
    // The fixed seed repeats the same random draws, such as a barrel's delay, on each run.
    platform::Random::Seed(7);
    world_.BeginBuild();
    GameObject& floor = world_.CreateObject("Floor");
    // A box 1 thick centred at -0.5 has its top at y = 0, so heights in the tests are heights
    // above the floor.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<platform::BoxCollider>().size = {200, 1, 200};
    GameObject& player = world_.CreateObject("Player");
    player.SetTag("Player");
    // Blast distances to the player are measured from here: 6 from the origin at the same height,
    // 14 from a centre at z = 8.
    player.transform().SetPosition({0, 1, -6});
    player.AddComponent<platform::CapsuleCollider>();
    playerHealth_ = &player.AddComponent<DamageManager>();
    playerHealth_->isPlayer = true;
    flash_ = &player.AddComponent<game::FlashbangEffectScript>();
    GameObject& image = world_.CreateObject("FlashImage");
    flashImage_ = &image.AddComponent<platform::CanvasGroup>();
    flash_->flashbangImage = flashImage_;
    // Only this pool starts with copies. The two wreck pools start empty, so their first spawn has
    // to create one.
    Pool("ExplosionPool", "Blast", 2);
    Pool("BarrelWreckPool", "BarrelWreck", 0);
    Pool("GasTankWreckPool", "TankWreck", 0);
    world_.EndBuild();
    world_.RunFrame(Frame);
  }
  void TearDown() override { world_.Clear(); }

  // Rounds up, so at least the time asked for passes. The 1e-9 keeps a quotient that lands a hair
  // above a whole number from costing an extra frame: 0.5 s stays 30 frames, not 31.
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }

  // Builds a pool that copies its own fresh template. Each copy goes back to the pool after 2 s,
  // so a check on inUse() has to come within 2 s of the spawn, while size() keeps counting
  // returned copies.
  platform::ObjectPool& Pool(const std::string& name, const std::string& copyName, int preload) {
    GameObject& original = world_.CreateTemplate(copyName);
    original.AddComponent<platform::PooledLifetime>().lifetime = 2;
    GameObject& o = world_.CreateObject(name);
    auto& pool = o.AddComponent<platform::ObjectPool>();
    pool.poolName = name;
    pool.prefab = &original;
    pool.preload = preload;
    return pool;
  }
  // Dereferences the result of Find directly, so the name must be one of the pools made in SetUp.
  platform::ObjectPool& PoolNamed(const std::string& name) { return *platform::ObjectPool::Find(name); }

  // A zombie as the scene builds them: the root's capsule while it walks, a
  // spine body (kinematic, its box off) and a head; all tagged "Enemy".
  DamageManager& Zombie(const std::string& name, Vector3 at) {
    GameObject& root = world_.CreateObject(name);
    root.SetTag("Enemy");
    root.transform().SetPosition(at);
    // The root stands at floor level, so the capsule is lifted by 1 to cover the body rather than
    // the feet.
    root.AddComponent<platform::CapsuleCollider>().center = {0, 1, 0};
    auto& rootBody = root.AddComponent<platform::Rigidbody>();
    rootBody.isKinematic = true;
    // The skin child has the same name as the root. The burn test relies on this when it looks up
    // "Burnt" under the root to reach the renderer.
    GameObject& skin = world_.CreateObject(name, &root);
    auto& skinRenderer = skin.AddComponent<platform::MeshRenderer>();
    skin.SetTag("Skin");
    skinRenderer.material = platform::Material::Make("ZombieSkin", platform::Color::White());
    GameObject& spine = world_.CreateObject("Spine_jnt", &root);
    spine.SetTag("Enemy");
    spine.transform().SetLocalPosition({0, 1, 0});
    spine.AddComponent<platform::Rigidbody>().mass = 10;
    spine.AddComponent<platform::BoxCollider>().size = {0.5f, 0.8f, 0.3f};
    GameObject& head = world_.CreateObject("Head", &root);
    // The head has a tag of its own, unlike the root and the spine, which share "Enemy".
    head.SetTag("EnemyHead");
    head.transform().SetLocalPosition({0, 1.7f, 0});
    head.AddComponent<platform::CapsuleCollider>().radius = 0.15f;
    auto& health = root.AddComponent<DamageManager>();
    health.burntMaterial = platform::Material::Make("Burnt", platform::Color::Black());
    auto& ragdoll = root.AddComponent<game::RagdollZombie>();
    // The ragdoll is set up once the spine and head exist, then switched off, so the zombie starts
    // in its walking state.
    ragdoll.InitializeBones();
    ragdoll.RagdollDisable();
    return health;
  }

  // The box is 0.9 high, so callers pass y = 0.45 to stand it on the floor. The barrel does
  // nothing until a test or another blast sets explode.
  game::ExplosiveBarrelScript& Barrel(const std::string& name, Vector3 at) {
    GameObject& o = world_.CreateObject(name);
    o.SetTag("ExplosiveBarrel");
    o.transform().SetPosition(at);
    o.AddComponent<platform::BoxCollider>().size = {0.6f, 0.9f, 0.6f};
    return o.AddComponent<game::ExplosiveBarrelScript>();
  }

  GameObject* Named(const std::string& name) { return world_.Find(name); }

  platform::World world_;
  // These point at components that belong to world_, so they hold only until TearDown clears it.
  DamageManager* playerHealth_ = nullptr;
  game::FlashbangEffectScript* flash_ = nullptr;
  platform::CanvasGroup* flashImage_ = nullptr;
};

// Follows a chain reaction along the x axis. The barrels' radius is 12.5, so First at 0 reaches
// Near at 12, while Near reaches only to 24.5 and leaves Far at 25 alone. A barrel that is hit
// gets its flag set rather than blowing up inside the same blast.
TEST_F(ExplosivesTest, BarrelExplodesAfterItsDelayAndSetsOffANeighbourOnALaterFrame) {
  auto& first = Barrel("First", {0, 0.45f, 0});
  auto& near = Barrel("Near", {12, 0.45f, 0});
  auto& far = Barrel("Far", {25, 0.45f, 0});  // 13 from Near, 25 from First
  // These handles, not the references above, tell whether a barrel still stands; a reference must
  // not be used once its barrel is gone.
  const platform::Ref<GameObject> firstObject = &first.gameObject();
  const platform::Ref<GameObject> nearObject = &near.gameObject();
  const platform::Ref<GameObject> farObject = &far.gameObject();
  first.explode = true;
  double elapsed = 0;
  // The limit of 1 s ends the loop even if the barrel never blows up, and the assertion after it
  // then fails.
  while (firstObject && elapsed < 1) {
    world_.RunFrame(Frame);
    elapsed += Frame;
    EXPECT_EQ(farObject.Get()->GetComponent<game::ExplosiveBarrelScript>()->explode, false);
  }
  ASSERT_FALSE(firstObject);
  // The delay is drawn in [0.05, 0.25]; the frame that sees the flag starts it.
  EXPECT_GE(elapsed, 0.05 - 1e-9);
  // Two frames are allowed on top of the longest delay: one to notice the flag, one because the
  // blast can only fall on a frame boundary.
  EXPECT_LE(elapsed, 0.25 + 2 * Frame);
  // The neighbour's flag is set; its own delay starts on its next step.
  ASSERT_TRUE(nearObject);
  EXPECT_TRUE(near.explode);
  EXPECT_FALSE(near.routineStarted);
  EXPECT_EQ(PoolNamed("BarrelWreckPool").inUse(), 1);
  EXPECT_EQ(PoolNamed("ExplosionPool").inUse(), 1);
  // Covers Near's longest delay of 0.25 s plus the frame that starts it, and is short enough that
  // both wrecks are still out of the pool.
  RunSeconds(0.3);
  EXPECT_FALSE(nearObject);
  // The wreck of the second barrel is a new copy, placed where it stood.
  EXPECT_EQ(PoolNamed("BarrelWreckPool").size(), 2);
  // 13 units from Near: outside its radius.
  ASSERT_TRUE(farObject);
  EXPECT_FALSE(far.explode);
  // The player stood 6 and 13.4 units away: only the first barrel reached it.
  EXPECT_FLOAT_EQ(playerHealth_->currentHP, 75);
}

// Calls Explode directly with the player 6 units from the centre, inside both radii. A barrel's
// damage reaches the player as a quarter with the fraction dropped: 100 gives 25, and 7 gives 1
// rather than 1.75.
TEST_F(ExplosivesTest, PlayerDamageFromEachExplosive) {
  struct Case {
    const char* what;
    float radius, playerDamage, expectedLoss;
  };
  const Case cases[] = {
      {"barrel with damage 100", 12.5f, static_cast<float>(game::ExplosivePlayerDamage(100)), 25},
      {"barrel with damage 7", 12.5f, static_cast<float>(game::ExplosivePlayerDamage(7)), 1},
      {"rocket", 50, game::ProjectilePlayerDamage, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Health is refilled for each row so that losses do not add up.
    playerHealth_->currentHP = 100;
    game::ExplosionSettings s;
    s.centre = {0, 1, 0};
    s.radius = c.radius;
    s.force = 100;
    s.zombieDamage = 100;
    s.playerDamage = c.playerDamage;
    game::Explode(s);
    EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100 - c.expectedLoss);
  }
  // Beyond the radius nothing happens (the player stands at z = -6).
  playerHealth_->currentHP = 100;
  game::ExplosionSettings s;
  // 14 units from the player, just past the radius of 12.5.
  s.centre = {0, 1, 8};
  s.radius = 12.5f;
  s.playerDamage = 25;
  game::Explode(s);
  EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100);
}

// Compares the push on a dead zombie's spine with that on a plain body at the same spot, so the
// test needs no force formula of its own. No frame runs between the pushes and the comparison, so
// both bodies still hold the force as pending.
TEST_F(ExplosivesTest, DeadZombieIsPushedWithHalfTheForceAndTakesNoDamage) {
  DamageManager& zombie = Zombie("Zombie", {3, 0, 0});
  world_.RunFrame(Frame);
  zombie.currentHP = 0;
  world_.RunFrame(Frame);  // dies: ragdoll on, the spine's box is the one "Enemy" collider now
  ASSERT_TRUE(zombie.isDead);
  // Cleared so that the check below would show the blast setting it.
  zombie.damageExplosion = false;
  platform::Rigidbody* spine = zombie.GetComponent<game::RagdollZombie>()->spineBody();
  ASSERT_NE(spine, nullptr);
  // Drops whatever force dying left on the spine, so only the blast's push is compared.
  spine->pendingForce = {};
  // A free body at the same place, pushed by hand with half the force, as the reference.
  GameObject& probe = world_.CreateObject("Probe");
  // The push depends on where the body is relative to the centre, so the probe must sit exactly at
  // the spine.
  probe.transform().SetPosition(spine->position());
  auto& reference = probe.AddComponent<platform::Rigidbody>();
  const Vector3 centre{0, 1, 0};
  // Half of 4000 is 2000. The centre, radius and last argument have to match what Explode uses, or
  // the two forces differ.
  reference.AddExplosionForce(4000 * 0.5f, centre, 12.5f, 3);

  game::ExplosionSettings s;
  s.centre = centre;
  s.radius = 12.5f;
  s.force = 4000;
  s.zombieDamage = 100;
  s.playerDamage = 25;
  probe.SetActive(false);  // not itself in the blast
  const game::ExplosionResult result = game::Explode(s);
  EXPECT_EQ(result.zombiesDamaged, 0);
  EXPECT_FALSE(zombie.damageExplosion);
  EXPECT_FLOAT_EQ(zombie.currentHP, 0);
  // Without this, two zero forces would pass the comparisons below.
  EXPECT_GT(reference.pendingForce.Magnitude(), 0);
  EXPECT_NEAR(spine->pendingForce.x, reference.pendingForce.x, 1e-3f);
  EXPECT_NEAR(spine->pendingForce.y, reference.pendingForce.y, 1e-3f);
  EXPECT_NEAR(spine->pendingForce.z, reference.pendingForce.z, 1e-3f);
}

// Plays two deaths side by side. Burnt stands 40 units from the blast centre, far outside the
// radius of 12.5, so only the flames touch it.
TEST_F(ExplosivesTest, BlastKillFallsAwayFromTheCentreFlameKillFallsLimpAndBurnt) {
  DamageManager& blasted = Zombie("Blasted", {3, 0, 0});
  DamageManager& burnt = Zombie("Burnt", {-40, 0, 0});
  world_.RunFrame(Frame);
  // Both hits take 100, so 50 health is enough to die from either and ends at -50, which also
  // shows that health is not clamped at zero.
  blasted.currentHP = burnt.currentHP = 50;

  // The blast: full damage (no falloff), an explosion record, then death and the throw.
  game::ExplosionSettings s;
  s.centre = {0, 0.5f, 0};
  s.radius = 12.5f;
  s.force = 4000;
  s.zombieDamage = 100;
  const game::ExplosionResult result = game::Explode(s);
  EXPECT_EQ(result.zombiesDamaged, 1);  // one live collider: the root's capsule
  EXPECT_TRUE(blasted.damageExplosion);
  EXPECT_FLOAT_EQ(blasted.explosionForce, 4000);
  EXPECT_FLOAT_EQ(blasted.currentHP, -50);

  // The flames: a particle touching an "Enemy" collider of the other zombie.
  GameObject& nozzle = world_.CreateObject("Nozzle");
  auto& flames = nozzle.AddComponent<game::FlamethrowerScript>();
  burnt.damageForce = {0, 0, 900};  // an earlier bullet's push is forgotten
  // The handler is called by hand, so no particles need to be simulated.
  flames.OnParticleCollision(burnt.gameObject());
  EXPECT_FLOAT_EQ(burnt.currentHP, -50);
  EXPECT_TRUE(burnt.isBurnt);
  EXPECT_FALSE(burnt.damageExplosion);
  EXPECT_EQ(burnt.damageForce, Vector3::Zero());
  EXPECT_EQ(flames.damageManager.Get(), &burnt);

  // Gives both zombies time to die and their ragdolls time to start moving.
  RunSeconds(0.5);
  ASSERT_TRUE(blasted.isDead);
  ASSERT_TRUE(burnt.isDead);
  const Vector3 blastedSpine = blasted.GetComponent<game::RagdollZombie>()->spineBody()->velocity();
  EXPECT_GT(blastedSpine.x, 1.0f);  // away from the centre at x = 0
  const Vector3 burntSpine = burnt.GetComponent<game::RagdollZombie>()->spineBody()->velocity();
  // Vertical speed is left out because a limp body still falls.
  EXPECT_LT(std::abs(burntSpine.x) + std::abs(burntSpine.z), 0.5f);  // it only drops
  auto* skin = burnt.transform().Find("Burnt")->gameObject().GetComponent<platform::MeshRenderer>();
  EXPECT_EQ(skin->material, burnt.burntMaterial);

  // Flames on a dead zombie or on something else do nothing.
  burnt.isBurnt = false;
  flames.OnParticleCollision(burnt.gameObject());
  flames.OnParticleCollision(*Named("Floor"));
  EXPECT_FALSE(burnt.isBurnt);
}

// The image fades by 0.15 a second, so 0.55 is left after 3 s and nothing after about 6.7 s.
// Blindness lasts longer, 10 s from the first flash, and a second flash must change neither.
TEST_F(ExplosivesTest, FlashGrenadeBlindsAtOnceFadesAndIsNotRestarted) {
  // The body is kinematic, so the grenade stays about 3 units from the player until its timer of
  // 0.5 s runs out. The returned handle turns false when it goes off.
  auto throwFlash = [&](const std::string& name) {
    GameObject& grenade = world_.CreateObject(name);
    grenade.transform().SetPosition({0, 0.2f, -3});
    grenade.AddComponent<platform::SphereCollider>().radius = 0.05f;
    grenade.AddComponent<platform::Rigidbody>().isKinematic = true;
    auto& script = grenade.AddComponent<game::GrenadeScript>();
    script.isFlashbang = true;
    script.grenadeTimer = 0.5f;
    return platform::Ref<GameObject>(&grenade);
  };
  const auto first = throwFlash("Flash1");
  while (first) world_.RunFrame(Frame);
  EXPECT_TRUE(flash_->isBlinded);
  EXPECT_FLOAT_EQ(playerHealth_->currentHP, 90);  // grenades hurt the player by 10
  // The image is read one frame after the flash, when it shows at full strength.
  world_.RunFrame(Frame);
  EXPECT_FLOAT_EQ(flashImage_->alpha(), 1);
  RunSeconds(3);
  const float afterThree = flashImage_->alpha();
  EXPECT_NEAR(afterThree, 1 - 3 * 0.15f, 0.02f);
  // A second flash while blinded: the fade goes on.
  const auto second = throwFlash("Flash2");
  while (second) world_.RunFrame(Frame);
  world_.RunFrame(Frame);
  // A restarted fade would have put the alpha back near 1.
  EXPECT_LT(flashImage_->alpha(), afterThree);
  RunSeconds(3.5);  // 6.7 s after the first
  EXPECT_LT(flashImage_->alpha(), 0.02f);
  EXPECT_TRUE(flash_->isBlinded);  // the ringing lasts 10 s
  // About 10.5 s have now passed since the first flash. Had the second one, at about 3.5 s,
  // restarted the effect, the player would stay blinded until about 13.5 s.
  RunSeconds(3.5);
  EXPECT_FALSE(flash_->isBlinded);
  EXPECT_FALSE(flash_->routineStarted);
}

// Fires one rocket at a wall of each tag and looks for the matching effect. A "(Static)" tag
// counts as its plain surface, and "Untagged" and "Wall" both show concrete.
TEST_F(ExplosivesTest, RocketShowsTheExplosionOfTheSurfaceItHitsOnce) {
  const struct {
    const char* tag;
    const char* effect;
  } cases[] = {{"Door", "Wood"}, {"Wood (Static)", "Wood"}, {"Untagged", "Concrete"}, {"Wall", "Concrete"},
               {"Metal", "Metal"}, {"Dirt (Static)", "Dirt"}, {"Player", "Enemy"}, {"Enemy (Static)", "Enemy"}};
  GameObject& templates = world_.CreateObject("Templates");
  templates.SetActive(false);
  auto effect = [&](const char* surface) {
    GameObject& o = world_.CreateTemplate(std::string(surface) + "Blast");
    return platform::Ref<GameObject>(&o);
  };
  const auto metal = effect("Metal"), concrete = effect("Concrete"), wood = effect("Wood"), dirt = effect("Dirt"),
             enemy = effect("Enemy");
  float z = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // Each case gets its own lane 3 units further on, out of reach of the blast radius of 1 set
    // below.
    z += 3;
    GameObject& wall = world_.CreateObject(std::string("Wall_") + c.tag);
    wall.SetTag(c.tag);
    wall.transform().SetPosition({30, 1, z});
    wall.AddComponent<platform::BoxCollider>().size = {0.2f, 2, 2};
    GameObject& rocket = world_.CreateObject("Rocket");
    rocket.transform().SetPosition({27, 1, z});
    rocket.transform().SetForward({1, 0, 0});
    rocket.AddComponent<platform::SphereCollider>().radius = 0.1f;
    auto& body = rocket.AddComponent<platform::Rigidbody>();
    // Without gravity the rocket flies level and meets the wall at height 1.
    body.useGravity = false;
    auto& script = rocket.AddComponent<game::ProjectileScript>();
    script.explosionMetalTemplate = metal;
    script.explosionConcreteTemplate = concrete;
    script.explosionWoodTemplate = wood;
    script.explosionDirtTemplate = dirt;
    script.explosionEnemyTemplate = enemy;
    script.radius = 1;  // the rockets of the other cases stay out of it
    const platform::Ref<GameObject> flying = &rocket;
    for (int i = 0; i < 60 && flying; ++i) world_.RunFrame(Frame);
    EXPECT_FALSE(flying);
    const std::string copy = std::string(c.effect) + "Blast (copy)";
    GameObject* shown = world_.Find(copy);
    ASSERT_NE(shown, nullptr);
    // The wall is centred at x = 30 and 0.2 thick, so the face the rocket meets is at 29.9.
    EXPECT_NEAR(shown->transform().position().x, 29.9f, 0.15f);
    // Facing along the contact normal: back towards the launcher.
    EXPECT_LT(shown->transform().forward().x, -0.9f);
    // Removed before the next case, because two cases in a row expect "WoodBlast (copy)" and the
    // search by name could find the old one.
    platform::Destroy(*shown);
    world_.RunFrame(Frame);
  }
}

// Hands the shell the same contact twice and counts blasts by the zombie's health: from 1000, one
// blast of 100 leaves 900 and a second would leave 800. With no templates set, the damage must
// still be dealt.
TEST_F(ExplosivesTest, ProjectileExplodesOnceAndWithoutAnEffectTemplate) {
  DamageManager& zombie = Zombie("Zombie", {0, 0, 5});
  world_.RunFrame(Frame);
  zombie.currentHP = 1000;
  GameObject& shell = world_.CreateObject("Shell");
  shell.transform().SetPosition({0, 1, 4});
  shell.AddComponent<platform::SphereCollider>().radius = 0.1f;
  shell.AddComponent<platform::Rigidbody>().isKinematic = true;
  auto& script = shell.AddComponent<game::ProjectileScript>();  // no templates at all
  platform::Collision contact;
  contact.gameObject = &zombie.gameObject();
  contact.point = {0, 1, 4.7f};
  contact.normal = {0, 0, -1};
  script.OnCollisionEnter(contact);
  script.OnCollisionEnter(contact);  // a second contact before the shell is freed
  EXPECT_TRUE(script.exploded());
  EXPECT_FLOAT_EQ(zombie.currentHP, 900);
  EXPECT_EQ(script.damageManager.Get(), &zombie);
  // The player is 10 units from the shell and also loses health just once.
  EXPECT_FLOAT_EQ(playerHealth_->currentHP, 90);
}

// Takes a tank through its stages: dark and still, then lit and flying after a hit, then gone
// after 1 s with a wreck in its place. The barrel 6 units behind it shows that the blast sets off
// neighbours.
TEST_F(ExplosivesTest, GasTankBurnsThenExplodesAndLeavesAWreck) {
  GameObject& tank = world_.CreateObject("Tank");
  tank.SetTag("GasTank");
  tank.transform().SetPosition({0, 0.5f, 4});
  tank.AddComponent<platform::BoxCollider>().size = {0.34f, 1, 0.34f};
  tank.AddComponent<platform::Rigidbody>().mass = 5;
  auto& light = world_.CreateObject("Glow", &tank).AddComponent<platform::Light>();
  auto& script = tank.AddComponent<game::GasTankScript>();
  script.lightObject = &light;
  script.explosionTimer = 1;
  Barrel("Barrel", {0, 0.45f, 10});
  world_.RunFrame(Frame);
  EXPECT_FLOAT_EQ(light.intensity, 0);
  const Vector3 start = tank.transform().position();
  script.isHit = true;
  world_.RunFrame(Frame);
  EXPECT_TRUE(script.routineStarted);
  // The value is a whole number from -50 to 49.
  EXPECT_GE(script.randomValue, -50);
  EXPECT_LT(script.randomValue, 50);
  EXPECT_EQ(script.randomValue, std::floor(script.randomValue));
  EXPECT_FLOAT_EQ(light.intensity, 3);
  const platform::Ref<GameObject> alive = &tank;
  // Stops just short of the 1 s timer, so the tank must still exist; the 0.2 s run further down
  // carries it past.
  RunSeconds(0.9);
  ASSERT_TRUE(alive);
  EXPECT_GT(platform::Vector3::Distance(start, tank.transform().position()), 0.01f);  // it flies off
  RunSeconds(0.2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(PoolNamed("GasTankWreckPool").inUse(), 1);
  // The barrel has to be still standing with its flag set: the blast came about 0.1 s ago, and its
  // own delay is drawn from 0.05 to 0.25 s.
  EXPECT_TRUE(Named("Barrel")->GetComponent<game::ExplosiveBarrelScript>()->explode);
}

// Takes three copies from a pool that preloaded two, so the third must be newly made. Once all are
// back, the next spawn must reuse one of them and leave the size at 3.
TEST_F(ExplosivesTest, PoolReusesFreeCopiesAndGrowsWhenAllAreInUse) {
  platform::ObjectPool& pool = PoolNamed("ExplosionPool");
  EXPECT_EQ(pool.size(), 2);
  EXPECT_EQ(pool.inUse(), 0);
  GameObject* a = platform::ObjectPool::Spawn("ExplosionPool", {1, 2, 3}, platform::Quaternion::Identity());
  GameObject* b = platform::ObjectPool::Spawn("ExplosionPool", {4, 5, 6}, platform::Quaternion::Identity());
  GameObject* c = platform::ObjectPool::Spawn("ExplosionPool", {7, 8, 9}, platform::Quaternion::Identity());
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.size(), 3);
  EXPECT_EQ(pool.inUse(), 3);
  EXPECT_EQ(c->transform().position(), Vector3(7, 8, 9));
  EXPECT_TRUE(c->activeInHierarchy());
  RunSeconds(2.1);  // their lifetime hands them back
  EXPECT_EQ(pool.inUse(), 0);
  GameObject* again = platform::ObjectPool::Spawn("ExplosionPool", {0, 0, 1}, platform::Quaternion::Identity());
  // Any of the three will do; the test does not fix the order of reuse.
  EXPECT_TRUE(again == a || again == b || again == c);
  EXPECT_EQ(pool.size(), 3);
  // An unknown pool name gives null, so a caller has to check the result.
  EXPECT_EQ(platform::ObjectPool::Spawn("NoSuchPool", {}, platform::Quaternion::Identity()), nullptr);
}

// The player and GameZombie both stand well inside the radius of 12.5, so it is the menu flag, not
// distance, that spares them.
TEST_F(ExplosivesTest, MenuBarrelHurtsTheMenuZombiesAndNoPlayer) {
  GameObject& zombie = world_.CreateObject("MenuZombie");
  zombie.transform().SetPosition({2, 0, 0});
  GameObject& body = world_.CreateObject("Body", &zombie);
  // The tagged collider is on a child while the health is on its parent, so the blast has to find
  // its way from the one to the other.
  body.SetTag("Enemy");
  body.AddComponent<platform::CapsuleCollider>().center = {0, 1, 0};
  auto& health = zombie.AddComponent<game::MenuDamageManager>();
  health.HP = 150;
  DamageManager& gameZombie = Zombie("GameZombie", {-2, 0, 0});
  auto& barrel = Barrel("MenuBarrel", {0, 0.45f, 0});
  barrel.menu = true;
  world_.RunFrame(Frame);
  const float before = gameZombie.currentHP;
  barrel.explode = true;
  const platform::Ref<GameObject> standing = &barrel.gameObject();
  // 30 frames are 0.5 s, twice the longest delay.
  for (int i = 0; i < 30 && standing; ++i) world_.RunFrame(Frame);
  ASSERT_FALSE(standing);
  // One hit of 100 from 150.
  EXPECT_EQ(health.HP, 50);
  EXPECT_TRUE(health.damageExplosion);
  EXPECT_EQ(health.explosionPosition, Vector3(0, 0.45f, 0));
  EXPECT_FLOAT_EQ(health.explosionRadius, 12.5f);
  // The game's health components are not the menu's: untouched, and so is the player.
  EXPECT_FLOAT_EQ(gameZombie.currentHP, before);
  EXPECT_FLOAT_EQ(playerHealth_->currentHP, 100);
}

}  // namespace
