/*
 * Plays with the weapons in the Range scene by running whole frames at a fixed 60 per second and
 * reading the weapons' counters. The fixture opens a temporary preference store, resets the static
 * state, runs the start-up, adds the systems and then loads the scene. A test takes a weapon with
 * Hold, works the trigger with Shoot and advances time by frames, so the results don't depend on
 * the machine's speed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "balance/BalanceSettings.h"
#include "content/Arsenal.h"
#include "content/Range.h"
#include "enemies/DamageManager.h"
#include "gameplay/StartUp.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"
#include "weapons/ProjectileScript.h"
#include "weapons/WeaponConsole.h"

namespace {

using game::ArmControllerScript;
using platform::GameObject;

constexpr double Frame = 1.0 / 60.0;

// The Range with every weapon of the arsenal in the registry.
class ArsenalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    ASSERT_TRUE(game::RunOncePerRunStartUp());
    // The kit samples the scripted input; the state machines drive the weapons.
    world_.AddSystem(std::make_unique<platform::KitSystem>());
    world_.AddSystem(std::make_unique<platform::AnimationSystem>(world_));
    content::RegisterRange(world_);
    ASSERT_TRUE(world_.LoadScene("Range"));
    world_.ApplyPendingLoad();
    world_.RunFrame(Frame);
  }
  // The world is cleared while the store is still open, so components can reach their preferences
  // until they are gone.
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
  }
  void RunSeconds(double seconds) {
    // Rounds up to whole frames. The small subtraction absorbs floating-point error: 0.6 seconds
    // is 36 frames, and a quotient just above 36 would otherwise become 37.
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }
  // Gives the item and waits until it is drawn. The name must be that of the weapon's object in
  // the scene. The checks are EXPECTs because ASSERT needs a function that returns void.
  ArmControllerScript& Hold(int itemID, const std::string& name) {
    EXPECT_TRUE(game::GiveItem(itemID));
    GameObject* weapon = world_.Find(name);
    EXPECT_NE(weapon, nullptr);
    RunSeconds(0.6);  // the draw
    return *weapon->GetComponent<ArmControllerScript>();
  }
  // The scripted trigger stays as set until the next call, so each press needs its release.
  void Shoot(bool on) {
    world_.FindObjectOfType<platform::FirstPersonInput>()->SetScripted(platform::FirstPersonInput::Action::Shoot, on);
  }

  // Declared first and therefore destroyed last, after the world.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  platform::World world_;
};

TEST_F(ArsenalTest, EveryWeaponIsInTheRegistryWithItsPrice) {
  auto* manager = world_.FindObjectOfType<game::ItemManager>();
  ASSERT_NE(manager, nullptr);
  // Starting from 0 also requires the first item ID to be positive.
  int previous = 0;
  for (int id : {content::SmgItemID, content::HandGrenadeItemID, content::GrenadeLauncherItemID,
                 content::FlamethrowerItemID, content::MinigunItemID, content::RocketLauncherItemID,
                 content::SmokeGrenadeItemID, content::FlashGrenadeItemID}) {
    SCOPED_TRACE(id);
    game::ItemData* item = manager->GetItemDataByID(id);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->priceItem, 0);
    EXPECT_NE(item->GetComponent<ArmControllerScript>(), nullptr);
  }
  for (const auto& entry : manager->itemsList) {
    ASSERT_TRUE(entry.Get());
    EXPECT_GT(entry.Get()->itemID, previous);  // in item-ID order, no repeats
    previous = entry.Get()->itemID;
  }
}

TEST_F(ArsenalTest, MinigunSpinsUpFiresAtMostOncePerTenthAndAddMagFillsIt) {
  ArmControllerScript& minigun = Hold(content::MinigunItemID, "Minigun");
  ASSERT_TRUE(minigun.ShootSettings.minigun);
  ASSERT_FLOAT_EQ(minigun.ShootSettings.fireRate, 10);
  // Drops what loading and drawing have logged, so the check for warnings covers only the firing.
  log_.Clear();
  Shoot(true);
  int shots = minigun.shotsFired;
  double lastShot = -1, shortestGap = 1e9, firstShot = -1;
  // 180 frames are 3 seconds. At 10 shots a second that allows at most 30; the lower limit of 20
  // leaves up to a second for spinning up.
  for (int i = 0; i < 180; ++i) {
    world_.RunFrame(Frame);
    if (minigun.shotsFired != shots) {
      EXPECT_EQ(minigun.shotsFired, shots + 1);  // never two in one frame
      const double now = platform::Time::time();
      if (lastShot >= 0) shortestGap = std::min(shortestGap, now - lastShot);
      if (firstShot < 0) firstShot = now;
      lastShot = now;
      shots = minigun.shotsFired;
    }
  }
  Shoot(false);
  // Its controller asks its machine only for states it has: no warning.
  EXPECT_EQ(log_.Warnings(), std::vector<std::string>{});
  // The tolerance is for the rounding in summed frame times; 0.1 seconds is 6 frames.
  EXPECT_GE(shortestGap, 0.1 - 1e-6);
  // It spins up first, then keeps close to its rate while it spins.
  const int fired = shots;
  EXPECT_GE(fired, 20);
  EXPECT_LE(fired, 30);
  // Counts from a full magazine of 200 and a shot counter that began at 0.
  EXPECT_EQ(minigun.currentAmmoInMag, 200 - fired);
  const int reserve = minigun.currentAmmoInPack;
  minigun.AddMag();
  EXPECT_EQ(minigun.currentAmmoInMag, minigun.maxAmmoInMag);
  EXPECT_GE(minigun.currentAmmoInPack, 0);
  // AddMag may move rounds into the reserve, but never more than one magazine's worth.
  EXPECT_LE(minigun.currentAmmoInPack, reserve + minigun.maxAmmoInMag);
}

TEST_F(ArsenalTest, RocketLauncherLaunchesARocketThatExplodesOnItsFirstContact) {
  ArmControllerScript& launcher = Hold(content::RocketLauncherItemID, "RocketLauncher");
  ASSERT_TRUE(launcher.ShootSettings.projectileWeapon);
  const int before = launcher.currentAmmoInMag;
  Shoot(true);
  world_.RunFrame(Frame);
  Shoot(false);
  GameObject* rocket = world_.Find("Rocket (copy)");
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(launcher.currentAmmoInMag, before - 1);
  // The reference turns false when the rocket is destroyed; the plain pointer would still hold the
  // old address.
  const platform::Ref<GameObject> flying = rocket;
  // Waits for at most 2 seconds, so a rocket that hits nothing fails the test instead of hanging
  // it.
  for (int i = 0; i < 120 && flying; ++i) world_.RunFrame(Frame);
  EXPECT_FALSE(flying);  // it hit the far wall or a target and is gone
  // The launcher reloads itself from the reserve.
  RunSeconds(2.5);
  // The trigger was released after one frame, so the reloaded rocket stays in the magazine.
  EXPECT_EQ(launcher.currentAmmoInMag, 1);
}

}  // namespace
