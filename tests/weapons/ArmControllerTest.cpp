/*
 * Fires, reloads and swings a weapon in a small scene with colliders, an animator and a preference
 * store. A held trigger works only through frames and obeys the fire rate, while direct calls such
 * as Shoot, ShotgunShoot and ReloadFinish act at once. Hits lower currentHP on the zombie's single
 * DamageManager, whichever of its two boxes is struck. Ammunition is stored under keys ending in
 * the item ID, so the item must be set up before InitAmmo runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/Weapons.h"
#include "enemies/DamageManager.h"
#include "items/ItemData.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"

namespace {

using game::ArmControllerScript;
using game::DamageManager;
using platform::GameObject;
using platform::Vector3;

constexpr double Frame = 1.0 / 60.0;

// A weapon at the origin looking along +z with the weapon state machine,
// the kit's input on a player, a zombie (body box, head box above it) five
// metres ahead and a plank to the right.
class ArmControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    // A fixed seed makes the random deviation of shots the same in each run.
    platform::Random::Seed(11);
    world_.AddSystem(std::make_unique<platform::KitSystem>());
    world_.AddSystem(std::make_unique<platform::AnimationSystem>(world_));
    world_.BeginBuild();
    GameObject& player = world_.CreateObject("Player");
    player.SetTag("Player");
    input_ = &player.AddComponent<platform::FirstPersonInput>();

    GameObject& zombie = world_.CreateObject("Zombie");
    zombie.SetTag("Enemy");
    zombie.transform().SetPosition({0, 0, 5});
    zombie.AddComponent<platform::BoxCollider>().size = {0.8f, 1.2f, 0.4f};
    zombieHealth_ = &zombie.AddComponent<DamageManager>();
    zombieHealth_->HP = 1000;
    GameObject& head = world_.CreateObject("Head", &zombie);
    head.SetTag("EnemyHead");
    // The head box spans heights 0.8 to 1.2 and the body box -0.6 to 0.6. They do not touch, so a
    // ray aimed at the centre of one cannot strike the other. The head has no DamageManager and
    // relies on its parent's.
    head.transform().SetLocalPosition({0, 1, 0});
    head.AddComponent<platform::BoxCollider>().size = {0.4f, 0.4f, 0.4f};

    GameObject& plank = world_.CreateObject("Plank");
    plank.SetTag("Plank");
    plank.transform().SetPosition({5, 0, 0});
    plank.AddComponent<platform::BoxCollider>().size = {0.2f, 1, 1.5f};
    woodImpact_ = &world_.CreateTemplate("WoodMark");

    GameObject& gun = world_.CreateObject("Gun");
    item_ = &gun.AddComponent<game::ItemData>();
    item_->itemID = 13;
    // With magazines of 30 rounds, 4 units make a maximum of 120 and the 3 starting units a
    // reserve of 90.
    item_->maxUnit = 4;
    item_->maxUnitStart = 3;
    gun.AddComponent<platform::Animator>().SetController(content::WeaponController(0.05f, 1.0f));
    arms_ = &gun.AddComponent<ArmControllerScript>();
    arms_->damage = 25;
    arms_->maxAmmoInMag = 30;
    arms_->currentAmmoInMag = 30;
    // Shots per minute: 600 leaves 0.1 seconds, or six frames, between shots.
    arms_->ShootSettings.fireRate = 600;
    arms_->ShootSettings.automaticFire = true;
    arms_->Templates.woodImpactTemplate = platform::Ref<GameObject>(woodImpact_);
    world_.EndBuild();
    // The store is still empty, so this sets and saves the starting counts, 30 in the magazine and
    // 90 in reserve.
    arms_->InitAmmo();
    RunSeconds(0.6);  // past the draw
  }
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
  }
  // Rounds up, so at least the asked time passes. The small subtraction keeps a quotient a hair
  // above 60 from adding a 61st frame.
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }
  // The trigger stays as set until the next call, over any number of frames.
  void Hold(bool shoot) { input_->SetScripted(platform::FirstPersonInput::Action::Shoot, shoot); }
  // Turns the gun towards the point, which must differ from the gun's own position, since a zero
  // vector has no direction.
  void AimAt(Vector3 point) {
    arms_->transform().SetRotation(platform::Quaternion::LookRotation(point - arms_->transform().position()));
  }
  // With a largest angle of 0 the random turns vanish and shots go exactly where the gun points.
  void NoDeviation() { arms_->ShootSettings.maxAngle = 0; }

  testing_support::TempDir dir_;
  platform::World world_;
  platform::FirstPersonInput* input_ = nullptr;
  DamageManager* zombieHealth_ = nullptr;
  GameObject* woodImpact_ = nullptr;
  game::ItemData* item_ = nullptr;
  ArmControllerScript* arms_ = nullptr;
};

TEST_F(ArmControllerTest, FireRateCapsShotsAndZeroRateFiresNothing) {
  NoDeviation();
  Hold(true);
  RunSeconds(1.0);
  // 600 per minute: at most one shot per 0.1 s (the first at once).
  EXPECT_GE(arms_->shotsFired, 8);
  EXPECT_LE(arms_->shotsFired, 10);
  EXPECT_EQ(arms_->currentAmmoInMag, 30 - arms_->shotsFired);

  Hold(false);
  // Longer than the 0.1 second interval, so a shot missing afterwards is due to the zero rate and
  // not to the wait after the last shot.
  RunSeconds(0.2);
  const int before = arms_->shotsFired;
  arms_->ShootSettings.fireRate = 0;
  Hold(true);
  RunSeconds(0.5);
  EXPECT_EQ(arms_->shotsFired, before);
}

// Hold time builds up while firing and lowers accuracy. After release it survives 0.4 seconds but
// is gone by 0.6, on either side of the half-second limit.
TEST_F(ArmControllerTest, HoldTimeGrowsUnderFireAndResetsHalfASecondAfter) {
  NoDeviation();
  Hold(true);
  RunSeconds(0.8);
  EXPECT_GT(arms_->holdTime, 0.5f);
  EXPECT_TRUE(arms_->isHolding);
  EXPECT_LT(arms_->GetAccuracy(), arms_->ShootSettings.accuracyNorm);
  Hold(false);
  RunSeconds(0.4);
  EXPECT_GT(arms_->holdTime, 0.0f);
  RunSeconds(0.2);
  EXPECT_FLOAT_EQ(arms_->holdTime, 0.0f);
  EXPECT_FALSE(arms_->isHolding);
  EXPECT_FLOAT_EQ(arms_->GetAccuracy(), 0.95f);
}

TEST_F(ArmControllerTest, AccuracyFromHipAndAimedWithTheirFloors) {
  struct Case {
    bool aimed;
    float holdTime;
    float expected;
  };
  // Accuracy starts at 0.95 from the hip or 0.99 aimed and loses 0.1 per second held. After five
  // seconds that would be 0.45 and 0.49, so the floors of 0.6 and 0.7 apply.
  const Case cases[] = {{false, 0, 0.95f}, {true, 0, 0.99f}, {false, 1, 0.85f},
                        {true, 1, 0.89f},  {false, 5, 0.6f}, {true, 5, 0.7f}};
  auto* animator = arms_->GetComponent<platform::Animator>();
  for (const Case& c : cases) {
    // GetAccuracy learns about aiming from this animator parameter, not from the player's input.
    animator->SetBool("isAiming", c.aimed);
    arms_->holdTime = c.holdTime;
    EXPECT_NEAR(arms_->GetAccuracy(), c.expected, 1e-5f) << "aimed " << c.aimed << " hold " << c.holdTime;
  }
  // The last case left isAiming true, so getting the hip value of 0.95 shows that the melee flag
  // overrides it.
  arms_->MeleeSettings.isMeleeWeapon = true;  // melee never aims
  arms_->holdTime = 0;
  EXPECT_NEAR(arms_->GetAccuracy(), 0.95f, 1e-5f);
}

TEST_F(ArmControllerTest, DeviationStaysWithinTheAngleAndSkipsZeroAxes) {
  // An accuracy of 0.95 leaves 5 percent of the 15 degrees, so each turn is at most 0.75 degrees.
  arms_->ShootSettings.maxAngle = 15;
  const Vector3 forward{0, 0, 1};
  for (int i = 0; i < 200; ++i) {
    game::Ray ray = arms_->ReturnFireRayWithAccuracy({{}, forward}, 0.95f);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN; hence the clamp. The factor turns radians into degrees.
    const float angle = std::acos(std::clamp(Vector3::Dot(ray.direction, forward), -1.0f, 1.0f)) * 57.29578f;
    // Two turns of at most 0.75 degrees each.
    EXPECT_LE(angle, 0.75f * std::sqrt(2.0f) + 1e-3f);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
  }
  // Along world x the pitch axis (d x right) vanishes: only the yaw turn applies.
  const Vector3 along = ArmControllerScript::RotateByAngles({1, 0, 0}, {10, 20});
  EXPECT_TRUE(along.IsFinite());
  EXPECT_NEAR(along.Magnitude(), 1.0f, 1e-5f);
  // Straight up the yaw axis (d x down) vanishes: only the 20 degree pitch applies.
  const Vector3 up = ArmControllerScript::RotateByAngles({0, 1, 0}, {10, 20});
  EXPECT_NEAR(std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 57.29578f, 20.0f, 1e-3f);
  // The pitch axis for a direction straight up lies along z, so the turn stays in the x-y plane.
  EXPECT_NEAR(up.z, 0.0f, 1e-5f);
}

TEST_F(ArmControllerTest, HeadShotTriplesDamageAndRecordsTheImpulse) {
  NoDeviation();
  AimAt({0, 1, 5});
  arms_->Shoot();
  // The head takes three times the base damage, 3 * 25 = 75.
  EXPECT_FLOAT_EQ(zombieHealth_->currentHP, 1000 - 75);
  EXPECT_FALSE(zombieHealth_->damageExplosion);
  EXPECT_GT(zombieHealth_->damageForce.z, 0);
  // The weapon remembers the component it hit last.
  EXPECT_EQ(arms_->damageManager.Get(), zombieHealth_);
  AimAt({0, 0, 5});
  arms_->Shoot();
  EXPECT_FLOAT_EQ(zombieHealth_->currentHP, 1000 - 75 - 25);
  arms_->UpdateDamage(1.5f);
  arms_->damage = 15;
  arms_->UpdateDamage(1.5f);
  // Each call starts from the base damage and not from the previous result: 15 * 1.5 = 22.5, cut
  // to 22.
  EXPECT_EQ(arms_->currentDamage, 22);
}

TEST_F(ArmControllerTest, PlankShowsWoodAndTakesNoDamage) {
  NoDeviation();
  AimAt({5, 0, 0});
  arms_->Shoot();
  // Instances made from a template carry its name with a suffix, which tells the mark from the
  // template itself.
  EXPECT_NE(world_.Find("WoodMark (copy)"), nullptr);
  EXPECT_FLOAT_EQ(zombieHealth_->currentHP, 1000);
  // The plank has no DamageManager, so the weapon has nothing to remember.
  EXPECT_EQ(arms_->damageManager.Get(), nullptr);
}

TEST_F(ArmControllerTest, ShotgunPelletsEachDamageAndUseOneShell) {
  arms_->ShootSettings.useShotgunSpread = true;
  arms_->ShootSettings.spreadSize = 0.2f;  // every pellet on the body at 5 m
  arms_->ShootSettings.pellets = 30;
  // Sets the working damage directly, so 30 pellets of 10 take 300 health for one shell.
  arms_->currentDamage = 10;
  zombieHealth_->currentHP = 1000;
  arms_->ShotgunShoot();
  EXPECT_FLOAT_EQ(zombieHealth_->currentHP, 1000 - 300);
  EXPECT_EQ(arms_->currentAmmoInMag, 29);
  // Pellets after the health reaches zero are ignored.
  zombieHealth_->currentHP = 100;
  // Ten pellets use up the 100 health and the other twenty change nothing, yet the shot still
  // costs its shell.
  arms_->ShotgunShoot();
  EXPECT_FLOAT_EQ(zombieHealth_->currentHP, 0);
  EXPECT_EQ(arms_->currentAmmoInMag, 28);
}

TEST_F(ArmControllerTest, RefillArithmetic) {
  struct Case {
    int mag, pack, size;
    int expectMag, expectPack;
  };
  // A refill moves the smaller of the free space and the reserve: 18 of 30 needs 12, leaving 78 of
  // 90. A negative magazine counts as empty first, so -2 with 10 in reserve ends at 10 and not 8.
  const Case cases[] = {{18, 90, 30, 30, 78}, {5, 10, 30, 15, 0}, {0, 0, 30, 0, 0}, {-2, 10, 30, 10, 0}, {30, 90, 30, 30, 90}};
  for (const Case& c : cases) {
    arms_->currentAmmoInMag = c.mag;
    arms_->currentAmmoInPack = c.pack;
    arms_->maxAmmoInMag = c.size;
    arms_->ReloadFinish();
    EXPECT_EQ(arms_->currentAmmoInMag, c.expectMag) << c.mag << "/" << c.pack;
    EXPECT_EQ(arms_->currentAmmoInPack, c.expectPack) << c.mag << "/" << c.pack;
    // ReloadFinish saves both counts itself; no frame runs in between.
    EXPECT_EQ(platform::PrefStore::Current().GetInt("CurrentAmmoInMag13"), c.expectMag);
    EXPECT_EQ(platform::PrefStore::Current().GetInt("CurrentAmmoInPack13"), c.expectPack);
  }
}

TEST_F(ArmControllerTest, AddMagCapsTheReserveAndFillsAMinigun) {
  struct Case {
    int pack, expectPack;
  };
  EXPECT_EQ(arms_->maxAmmoInPack, 120);
  // A magazine adds 30 rounds but the reserve stops at 90, which is 30 below maxAmmoInPack: 60
  // becomes 90, and 80 does not become 110.
  for (const Case& c : {Case{60, 90}, Case{80, 90}, Case{90, 90}}) {
    arms_->currentAmmoInMag = 30;
    arms_->currentAmmoInPack = c.pack;
    arms_->AddMag();
    EXPECT_EQ(arms_->currentAmmoInPack, c.expectPack) << c.pack;
    EXPECT_EQ(arms_->currentAmmoInMag, 30);
  }
  // For a minigun the added rounds end up in the magazine, ready to fire without a reload.
  arms_->ShootSettings.minigun = true;
  arms_->currentAmmoInMag = 0;
  arms_->currentAmmoInPack = 0;
  arms_->AddMag();
  EXPECT_EQ(arms_->currentAmmoInMag, 30);
}

TEST_F(ArmControllerTest, StoredMagazineFollowsEveryShotInItsFrame) {
  NoDeviation();
  platform::PrefStore& store = platform::PrefStore::Current();
  EXPECT_EQ(store.GetInt("CurrentAmmoInMag13"), 30);
  Hold(true);
  for (int frame = 0; frame < 30; ++frame) {
    world_.RunFrame(Frame);
    // Checked after each frame, so a write that lagged even one frame behind a shot would fail
    // here.
    ASSERT_EQ(store.GetInt("CurrentAmmoInMag13"), arms_->currentAmmoInMag) << "frame " << frame;
  }
  EXPECT_LT(arms_->currentAmmoInMag, 30);
  // Frames without a change write nothing.
  Hold(false);
  RunSeconds(0.2);
  // Flushes what the shots left pending, so the count below covers only the idle time that
  // follows.
  store.CommitFrame();
  RunSeconds(0.2);
  EXPECT_EQ(store.PendingWrites(), 0u);
  // The reserve is written only by a refill.
  arms_->currentAmmoInPack = 5;
  world_.RunFrame(Frame);
  // The changed 5 stays in memory; the store keeps the 90 from the start.
  EXPECT_EQ(store.GetInt("CurrentAmmoInPack13"), 90);
}

TEST_F(ArmControllerTest, ReloadLeavesTheAimedViewAndReturnsToIt) {
  input_->SetAim(true);
  // An empty magazine with rounds in reserve starts the reload without any key press.
  arms_->currentAmmoInMag = 0;
  RunSeconds(0.1);
  EXPECT_TRUE(arms_->isReloading);
  EXPECT_FALSE(input_->aim());
  // Remembers that the aim was interrupted, so that the end of the reload can restore it and clear
  // the flag.
  EXPECT_TRUE(arms_->isAimNeed);
  RunSeconds(1.2);
  EXPECT_FALSE(arms_->isReloading);
  EXPECT_TRUE(input_->aim());
  EXPECT_FALSE(arms_->isAimNeed);
  EXPECT_EQ(arms_->currentAmmoInMag, 30);
  EXPECT_EQ(arms_->currentAmmoInPack, 60);
}

TEST_F(ArmControllerTest, AnEmptyOrNegativeMagazineWithoutReserveNeverFires) {
  platform::PrefStore& store = platform::PrefStore::Current();
  for (int stored : {0, -3}) {
    store.SetInt("CurrentAmmoInMag13", stored);
    store.SetInt("CurrentAmmoInPack13", 0);
    // Loads the counts again from the store, as at a start. A stored -3 must end as 0 in the
    // magazine.
    arms_->InitAmmo();
    const int before = arms_->shotsFired;
    Hold(true);
    RunSeconds(1.0);
    // Releasing the trigger and waiting keeps the first round's input out of the second, which
    // calls InitAmmo again.
    Hold(false);
    RunSeconds(0.1);
    EXPECT_EQ(arms_->shotsFired, before) << stored;
    EXPECT_TRUE(arms_->outOfAmmo) << stored;
    EXPECT_FALSE(arms_->isReloading) << stored;
    EXPECT_EQ(arms_->currentAmmoInMag, 0) << stored;
  }
}

TEST_F(ArmControllerTest, MeleeDamageLandsOnlyFromTheAnimationEvent) {
  arms_->MeleeSettings.isMeleeWeapon = true;
  // The zombie's front face is 4.8 metres away, so a reach of 6 covers it and a miss cannot come
  // from distance.
  arms_->MeleeSettings.hitDistance = 6;
  arms_->MeleeSettings.hitRadius = 0.3f;
  // Without automatic fire a held trigger starts one attack instead of repeating it.
  arms_->ShootSettings.automaticFire = false;
  NoDeviation();
  zombieHealth_->currentHP = 1000;
  Hold(true);
  world_.RunFrame(Frame);
  // The attack was triggered; nothing is hit before the swing's moment.
  EXPECT_FLOAT_EQ(zombieHealth_->currentHP, 1000);
  Hold(false);
  RunSeconds(0.1);
  EXPECT_TRUE(arms_->isMeleeAttacking);
  // shotsFired counts swings too. If it stays unchanged, the second press during the attack was
  // dropped and not queued.
  const int swings = arms_->shotsFired;
  Hold(true);  // ignored while the attack runs
  RunSeconds(0.05);
  Hold(false);
  EXPECT_EQ(arms_->shotsFired, swings);
  RunSeconds(0.6);
  // Exactly one hit of 25, although the trigger was pressed twice. The attack flag has to clear
  // afterwards for another swing to start.
  EXPECT_FLOAT_EQ(zombieHealth_->currentHP, 1000 - 25);
  EXPECT_FALSE(arms_->isMeleeAttacking);
}

}  // namespace
