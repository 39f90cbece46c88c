#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "content/Arsenal.h"
#include "content/Range.h"
#include "content/Weapons.h"
#include "enemies/DamageManager.h"
#include "gameplay/StartUp.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/kit/FirstPersonInput.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"
#include "weapons/WeaponConsole.h"

// Every weapon of the item registry, held in the Range and driven through
// its own state machine: what a trigger pull spends, what the stored counts
// say, that an empty magazine never fires and how each kind reloads.

namespace {

using game::ArmControllerScript;
using platform::PrefStore;

constexpr double Frame = 1.0 / 60.0;

enum class Refill {
  Reloads,      // an empty magazine reloads by itself from the reserve
  Throws,       // a hand grenade refills its hand from the reserve as it throws
  Never,        // the minigun: only a bought unit fills it
  NotAtAll,     // melee: no ammunition
};

struct Kind {
  int itemID;
  const char* name;
  double holdSeconds;  // how long the trigger is held for one test pull
  Refill refill;
};

// The weapon kinds of the game, one item each (the smoke and flash grenades
// are hand grenades too).
const Kind Kinds[] = {
    {content::KnifeItemID, "Knife", 0.05, Refill::NotAtAll},
    {content::PistolItemID, "Pistol", 0.05, Refill::Reloads},
    {content::SmgItemID, "SubmachineGun", 0.5, Refill::Reloads},
    {content::ShotgunItemID, "Shotgun", 0.05, Refill::Reloads},
    {content::RifleItemID, "AssaultRifle", 0.5, Refill::Reloads},
    {content::HandGrenadeItemID, "HandGrenades", 0.05, Refill::Throws},
    {content::GrenadeLauncherItemID, "GrenadeLauncher", 0.05, Refill::Reloads},
    {content::FlamethrowerItemID, "Flamethrower", 0.5, Refill::Reloads},
    {content::MinigunItemID, "Minigun", 1.5, Refill::Never},
    {content::RocketLauncherItemID, "RocketLauncher", 0.05, Refill::Reloads},
    {content::SmokeGrenadeItemID, "SmokeGrenades", 0.05, Refill::Throws},
    {content::FlashGrenadeItemID, "FlashGrenades", 0.05, Refill::Throws},
};

class EveryWeaponTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  // A fresh Range on an empty store.
  void Open() {
    Close();
    dir_ = std::make_unique<testing_support::TempDir>();
    PrefStore::Current().Open(*dir_ / "prefs.sqlite");
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    ASSERT_TRUE(game::RunOncePerRunStartUp());
    world_ = std::make_unique<platform::World>();
    world_->AddSystem(std::make_unique<platform::KitSystem>());
    world_->AddSystem(std::make_unique<platform::AnimationSystem>(*world_));
    content::RegisterRange(*world_);
    ASSERT_TRUE(world_->LoadScene("Range"));
    world_->ApplyPendingLoad();
    world_->RunFrame(Frame);
  }
  void Close() {
    if (world_) world_->Clear();
    world_.reset();
    PrefStore::Current().Close();
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
  }
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / Frame - 1e-9));
    for (int i = 0; i < frames; ++i) world_->RunFrame(Frame);
  }
  void Shoot(bool on) {
    world_->FindObjectOfType<platform::FirstPersonInput>()->SetScripted(platform::FirstPersonInput::Action::Shoot, on);
  }
  // Holds the trigger, then lets go and lets the shot's sequences end.
  void Pull(double seconds) {
    Shoot(true);
    RunSeconds(seconds);
    Shoot(false);
    RunSeconds(0.1);
  }
  // Gives the item, waits out the draw and keeps the player alive through
  // his own explosions.
  ArmControllerScript* Hold(const Kind& kind) {
    if (!game::GiveItem(kind.itemID)) return nullptr;
    platform::GameObject* weapon = world_->Find(kind.name);
    if (!weapon) return nullptr;
    if (auto* player = world_->Find("Player")) {
      if (auto* health = player->GetComponent<game::DamageManager>()) health->currentHP = health->HP = 1e6f;
    }
    RunSeconds(1.0);
    return weapon->GetComponent<ArmControllerScript>();
  }
  static int StoredMag(int itemID) {
    return PrefStore::Current().GetInt("CurrentAmmoInMag" + std::to_string(itemID), -99);
  }
  static int StoredPack(int itemID) {
    return PrefStore::Current().GetInt("CurrentAmmoInPack" + std::to_string(itemID), -99);
  }

  std::unique_ptr<testing_support::TempDir> dir_;
  testing_support::LogCapture log_;
  std::unique_ptr<platform::World> world_;
};

TEST_F(EveryWeaponTest, TheTableCoversEveryWeaponOfTheRegistry) {
  Open();
  auto* manager = world_->FindObjectOfType<game::ItemManager>();
  ASSERT_NE(manager, nullptr);
  std::set<int> weapons, listed;
  for (const auto& entry : manager->itemsList)
    if (game::ItemData* item = entry.Get(); item && item->GetComponent<ArmControllerScript>())
      weapons.insert(item->itemID);
  for (const Kind& kind : Kinds) listed.insert(kind.itemID);
  EXPECT_EQ(weapons, listed);
}

TEST_F(EveryWeaponTest, APullSpendsWhatItFiresAndTheStoreFollows) {
  for (const Kind& kind : Kinds) {
    SCOPED_TRACE(kind.name);
    Open();
    ArmControllerScript* arms = Hold(kind);
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(world_->FindObjectOfType<game::FP_SwitchWeapon>()->currentGun, kind.itemID);
    // A fresh weapon: a full magazine and the reserve it comes with.
    EXPECT_EQ(arms->currentAmmoInMag, arms->maxAmmoInMag);
    EXPECT_EQ(arms->currentAmmoInPack, arms->maxAmmoInPackStart);
    EXPECT_EQ(StoredMag(kind.itemID), arms->currentAmmoInMag);
    EXPECT_EQ(StoredPack(kind.itemID), arms->currentAmmoInPack);

    const int mag = arms->currentAmmoInMag, pack = arms->currentAmmoInPack, shots = arms->shotsFired;
    Pull(kind.holdSeconds);
    const int fired = arms->shotsFired - shots;
    EXPECT_GE(fired, 1);
    if (kind.refill == Refill::NotAtAll) {
      EXPECT_EQ(arms->currentAmmoInMag, mag);
      EXPECT_EQ(arms->currentAmmoInPack, pack);
    } else {
      // Whatever moved between magazine and reserve, each shot (a blast, a
      // rocket, a throw, a frame of flame) cost one unit.
      EXPECT_EQ(arms->currentAmmoInMag + arms->currentAmmoInPack, mag + pack - fired) << "fired " << fired;
      EXPECT_LT(arms->currentAmmoInMag, mag + (kind.refill == Refill::Throws ? 1 : 0));
    }
    EXPECT_GE(arms->currentAmmoInMag, 0);
    world_->RunFrame(Frame);
    EXPECT_EQ(StoredMag(kind.itemID), arms->currentAmmoInMag);
  }
}

TEST_F(EveryWeaponTest, AnEmptyOrNegativeMagazineWithoutReserveNeverFires) {
  for (const Kind& kind : Kinds) {
    if (kind.refill == Refill::NotAtAll) continue;
    for (int magazine : {0, -2}) {
      SCOPED_TRACE(std::string(kind.name) + " magazine " + std::to_string(magazine));
      Open();
      ArmControllerScript* arms = Hold(kind);
      ASSERT_NE(arms, nullptr);
      arms->currentAmmoInMag = magazine;
      arms->currentAmmoInPack = 0;
      const int shots = arms->shotsFired;
      const size_t objects = world_->objectCount();
      Pull(1.0);
      EXPECT_EQ(arms->shotsFired, shots);
      EXPECT_EQ(arms->currentAmmoInMag, magazine);
      EXPECT_EQ(arms->currentAmmoInPack, 0);
      EXPECT_TRUE(arms->outOfAmmo);
      EXPECT_FALSE(arms->isReloading);
      EXPECT_LE(world_->objectCount(), objects);  // nothing launched or thrown
    }
  }
}

TEST_F(EveryWeaponTest, EachKindRefillsItsMagazineItsOwnWay) {
  for (const Kind& kind : Kinds) {
    if (kind.refill == Refill::NotAtAll) continue;
    SCOPED_TRACE(kind.name);
    Open();
    ArmControllerScript* arms = Hold(kind);
    ASSERT_NE(arms, nullptr);
    const int size = arms->maxAmmoInMag;
    arms->currentAmmoInMag = 0;
    arms->currentAmmoInPack = size + 1;
    RunSeconds(4.0);
    if (kind.refill == Refill::Reloads) {
      // Through the reload animation and its ReloadFinish event.
      EXPECT_EQ(arms->currentAmmoInMag, size);
      EXPECT_EQ(arms->currentAmmoInPack, 1);
      EXPECT_EQ(StoredPack(kind.itemID), 1);
    } else {
      // A grenade comes into the hand only with a throw; the minigun never
      // reloads and only a bought unit fills it.
      EXPECT_EQ(arms->currentAmmoInMag, 0);
      EXPECT_EQ(arms->currentAmmoInPack, size + 1);
      EXPECT_FALSE(arms->isReloading);
      if (kind.refill == Refill::Never) {
        arms->AddMag();
        EXPECT_EQ(arms->currentAmmoInMag, size);
      }
    }
    EXPECT_EQ(StoredMag(kind.itemID), arms->currentAmmoInMag);
  }
}

}  // namespace
