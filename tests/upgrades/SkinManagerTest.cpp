// Weapon upgrades: details, completion, applying and the stored progress.
#include "upgrades/SkinManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/PrefKeys.h"
#include "items/ItemData.h"
#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"
#include "weapons/ArmControllerScript.h"

namespace {

using game::SkinManager;
using platform::GameObject;
namespace Prefs = platform::Prefs;
namespace Keys = game::PrefKeys;

// Length of one simulated frame in seconds. Code that works during a frame takes effect only when
// a test passes this to RunFrame.
constexpr double Frame = 1.0 / 60.0;

// Weapons with a base damage of 20 and one mesh each, and their upgrades.
class SkinManagerTest : public ::testing::Test {
 protected:
  // The store is closed first, since an earlier test in the same process may have left it open.
  // The new file lies in this test's own temporary directory, so no progress leaks in from another
  // test.
  void SetUp() override {
    platform::PrefStore::Current().Close();
    platform::PrefStore::Current().Open(dir_ / ("prefs-" + std::to_string(++stores_) + ".sqlite"));
  }
  // The world goes before the store, so a component that touches preferences while it is destroyed
  // still finds the store open.
  void TearDown() override {
    world_.Clear();
    platform::PrefStore::Current().Close();
  }

  // One weapon for Build: {13, {{1.5f, 5}}} means item 13 with a single upgrade that multiplies
  // damage by 1.5 and costs five details.
  struct WeaponSpec {
    int itemID;
    std::vector<std::pair<float, int>> skins;  // damage factor, price
  };

  // Replaces the whole world but leaves the store alone, so a second call in one test acts as a
  // restart with the saved progress. References and weapon pointers from an earlier call are dead
  // afterwards. Preferences that the manager should load have to be set before the call.
  SkinManager& Build(const std::vector<WeaponSpec>& weapons) {
    world_.Clear();
    weapons_.clear();
    world_.BeginBuild();
    SkinManager& manager = world_.CreateObject("SkinManager").AddComponent<SkinManager>();
    for (const WeaponSpec& sheet : weapons) {
      GameObject& object = world_.CreateObject("Weapon" + std::to_string(sheet.itemID));
      game::ItemData& item = object.AddComponent<game::ItemData>();
      item.itemID = sheet.itemID;
      game::ArmControllerScript& weapon = object.AddComponent<game::ArmControllerScript>();
      // With this base, a factor of 1.5 gives 30 and 2.0 gives 40, the figures the tests expect.
      weapon.damage = 20;
      weapon.defaultMaterial = defaultMaterial_;
      auto& mesh = platform::AddMesh(world_.CreateObject("Mesh", &object), platform::MeshBuilder::Box({1, 1, 1}),
                                     defaultMaterial_);
      weapon.currentMeshes.emplace_back(&mesh);
      weapons_.push_back(&weapon);
      SkinManager::WeaponSkins record;
      record.weapon = &weapon;
      record.weaponData = &item;
      for (auto [factor, price] : sheet.skins) {
        SkinManager::Skin skin;
        skin.damageMultiplicator = factor;
        skin.priceCollect = price;
        // Each upgrade gets a material of its own, named by its index, so comparing pointers tells
        // which upgrade is applied.
        skin.material = platform::Material::Make("Skin" + std::to_string(record.skins.size()), {1, 1, 0, 1});
        skin.name = "Skin";
        record.skins.push_back(skin);
      }
      manager.weaponSkins.push_back(record);
    }
    world_.EndBuild();
    // Tests read loaded counts and applied damage right after Build, so the first frame has to run
    // here.
    world_.RunFrame(Frame);
    return manager;
  }
  // Returns the shared pointer itself; comparing it checks for the same material object, not for
  // equal colours.
  std::shared_ptr<platform::Material> MaterialOf(int weapon) const {
    return weapons_[static_cast<size_t>(weapon)]->currentMeshes[0]->material;
  }

  // Declared before the world and therefore destroyed after it, so the directory outlives whatever
  // uses its files.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  int stores_ = 0;
  platform::World world_;
  std::shared_ptr<platform::Material> defaultMaterial_ = platform::Material::Make("Plain", {0.5f, 0.5f, 0.5f, 1});
  // Not owned: the pointers lead into world_ and follow the order of the specs, so they match the
  // manager's weapon indices.
  std::vector<game::ArmControllerScript*> weapons_;
};

TEST_F(SkinManagerTest, FifthDetailCompletesAPriceOfFive) {
  // Stored before Build because the manager picks up the count when it starts.
  Prefs::SetInt(Keys::WeaponSkinsCollectedDetails(13, 0), 4);
  SkinManager& manager = Build({{13, {{1.5f, 5}}}});
  EXPECT_EQ(manager.weaponSkins[0].skins[0].collectDetails, 4);
  EXPECT_FALSE(manager.CheckSkinCollected(0, 0));
  manager.AddCollectDetail(0, 0);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsCollectedDetails(13, 0)), 5);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsIsCollect(13, 0)), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::GetGoldAK47inShop), 1);  // item 13's completion flag
  EXPECT_TRUE(manager.CheckSkinCollected(0, 0));
  // The count grows past the price; the upgrade stays collected.
  Prefs::SetInt(Keys::WeaponSkinsIsCollect(13, 0), 7);
  // The 7 put in the flag shows that a detail added at or above the price writes the flag again:
  // the count goes from 5 to 6 and the flag returns to 1.
  manager.AddCollectDetail(0, 0);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsCollectedDetails(13, 0)), 6);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsIsCollect(13, 0)), 1);
}

TEST_F(SkinManagerTest, OtherItemsSetNoCompletionFlag) {
  SkinManager& manager = Build({{2, {{1.5f, 1}}}});
  manager.AddCollectDetail(0, 0);
  EXPECT_TRUE(manager.CheckSkinCollected(0, 0));
  // Exists also rules out a flag written as 0, which a comparison of values could miss.
  EXPECT_FALSE(Prefs::Exists(Keys::GetGoldAK47inShop));
}

// The items 2, 13, 13 and 5 sit at indices 0 to 3, so 13 yields 2, the later of its two places.
// Item 99 yields 0, the same answer as a real match in first place.
TEST_F(SkinManagerTest, WeaponIndexIsTheLastMatchOrZero) {
  SkinManager& manager = Build({{2, {{1, 1}}}, {13, {{1, 1}}}, {13, {{1, 1}}}, {5, {{1, 1}}}});
  EXPECT_EQ(manager.GetWeaponIndex(13), 2);
  EXPECT_EQ(manager.GetWeaponIndex(5), 3);
  EXPECT_EQ(manager.GetWeaponIndex(99), 0);
}

TEST_F(SkinManagerTest, ApplyingChangesDamageAndLookAtOnce) {
  SkinManager& manager = Build({{2, {{1.5f, 1}, {2.0f, 1}}}});
  EXPECT_EQ(weapons_[0]->currentDamage, 20);
  // Takes the weapon's index in weaponSkins, while StopUseSkinByItemID and the preference keys
  // take the item ID. No frame runs between the calls and the checks, so both must act at once.
  manager.UseSkin(0, 0);
  EXPECT_EQ(weapons_[0]->currentDamage, 30);
  EXPECT_EQ(MaterialOf(0), manager.weaponSkins[0].skins[0].material);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsIsUsed(2, 0)), 1);
  manager.StopUseSkinByItemID(2, 0);
  EXPECT_EQ(weapons_[0]->currentDamage, 20);
  EXPECT_EQ(MaterialOf(0), defaultMaterial_);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsIsUsed(2, 0)), 0);
}

// Applying one upgrade does not clear the stored flag of another. Within a session the last call
// decides, 20 * 1.5 = 30; after a restart both flags load and the higher index wins, 20 * 2.0 =
// 40.
TEST_F(SkinManagerTest, HigherAppliedSkinWinsAfterARestart) {
  const std::vector<WeaponSpec> weapons{{2, {{1.5f, 1}, {2.0f, 1}}}};
  SkinManager& first = Build(weapons);
  first.UseSkin(0, 1);
  first.UseSkin(0, 0);  // applied last, yet the lower index
  EXPECT_EQ(weapons_[0]->currentDamage, 30);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsIsUsed(2, 1)), 1);
  // This destroys the manager behind first, so only again may be used from here on.
  SkinManager& again = Build(weapons);
  EXPECT_TRUE(again.weaponSkins[0].skins[0].isUsed);
  EXPECT_TRUE(again.weaponSkins[0].skins[1].isUsed);
  EXPECT_EQ(weapons_[0]->currentDamage, 40);
  EXPECT_EQ(MaterialOf(0), again.weaponSkins[0].skins[1].material);
}

TEST_F(SkinManagerTest, WeaponCreatedAfterTheStartKeepsItsUpgrade) {
  Prefs::SetInt(Keys::WeaponSkinsIsUsed(2, 0), 1);
  SkinManager& manager = Build({{2, {{1.5f, 1}}}});
  EXPECT_EQ(weapons_[0]->currentDamage, 30);
  // A weapon first taken in hand is created then, with its base damage.
  weapons_[0]->OnCreate();
  // OnCreate has put the base damage back and no frame has run yet. The next frame must bring the
  // upgrade back without another UseSkin.
  EXPECT_EQ(weapons_[0]->currentDamage, 20);
  world_.RunFrame(Frame);
  EXPECT_EQ(weapons_[0]->currentDamage, 30);
  // Removed, it stays at the base.
  manager.StopUseSkinByItemID(2, 0);
  world_.RunFrame(Frame);
  EXPECT_EQ(weapons_[0]->currentDamage, 20);
}

// The stored flags are compared with 1, not merely tested for non-zero, so a 2 loads as neither
// applied nor collected.
TEST_F(SkinManagerTest, OnlyAStoredOneCountsAsSet) {
  Prefs::SetInt(Keys::WeaponSkinsIsUsed(2, 0), 2);
  Prefs::SetInt(Keys::WeaponSkinsIsCollect(2, 0), 2);
  SkinManager& manager = Build({{2, {{1.5f, 5}}}});
  EXPECT_FALSE(manager.weaponSkins[0].skins[0].isUsed);
  EXPECT_FALSE(manager.weaponSkins[0].skins[0].isCollected);
  EXPECT_EQ(weapons_[0]->currentDamage, 20);
}

TEST_F(SkinManagerTest, SettingTheCountUncollectsOnlyBelowThePrice) {
  SkinManager& manager = Build({{2, {{1.5f, 5}, {1.5f, 5}}}});
  // Five details in one call reach the price of 5. Setting the count to 0 then falls below it and
  // clears the stored flag too.
  manager.AddCollectDetailByItemID(2, 0, 5);
  ASSERT_TRUE(manager.CheckSkinCollected(0, 0));
  manager.SetCollectDetailByItemID(2, 0, 0);
  EXPECT_FALSE(manager.CheckSkinCollected(0, 0));
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsIsCollect(2, 0)), 0);
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsCollectedDetails(2, 0)), 0);
  // Above the price an uncollected upgrade stays uncollected.
  manager.SetCollectDetailByItemID(2, 1, 9);
  // A count of 9 against a price of 5 is stored as given, but only adding details marks an upgrade
  // as collected.
  EXPECT_FALSE(manager.CheckSkinCollected(0, 1));
  EXPECT_EQ(Prefs::GetInt(Keys::WeaponSkinsCollectedDetails(2, 1)), 9);
}

// Three ways to miss: weapon 1 exists without upgrades, weapon 3 is past the two records, and
// upgrade 4 is past the only one of weapon 0. None may change damage or create a key.
TEST_F(SkinManagerTest, IndicesThatNameNoUpgradeDoNothing) {
  SkinManager& manager = Build({{2, {{1.5f, 5}}}, {5, {}}});
  manager.AddCollectDetail(1, 0);
  manager.UseSkin(3, 0);
  EXPECT_FALSE(manager.CheckSkinCollected(0, 4));
  EXPECT_EQ(weapons_[0]->currentDamage, 20);
  EXPECT_FALSE(Prefs::Exists(Keys::WeaponSkinsCollectedDetails(5, 0)));
}

}  // namespace
