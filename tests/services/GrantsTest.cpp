/*
 * Checks how money, kits and ad requests are granted, along with the asset cache and the network
 * test. Each case starts from a MenuWorld, whose bridge counts the host calls made and delivers
 * rewards on demand. A reward takes two steps: AddMoney puts a request on the bridge, and a later
 * delivery pays into the running game's manager if there is one, otherwise into the stored money.
 * Device, the asset cache and the time scale are shared by the whole process, so the tests that
 * touch them put them back or measure against a starting value.
 */
#include <gtest/gtest.h>

#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "items/GUIShortcut.h"
#include "items/ItemData.h"
#include "menu/MenuWorld.h"
#include "platform/device/Device.h"
#include "platform/host/HostApplication.h"
#include "services/Add30AD.h"
#include "services/AddADManager.h"
#include "services/AssetsManager.h"
#include "services/NetworkState.h"
#include "services/OpenAD.h"
#include "services/Test.h"

namespace {

namespace Prefs = platform::Prefs;
using game::PrefKeys::PlayerInitialize;
using game::PrefKeys::PlayerMoney;
using platform::GameObject;

// Stands in for the weapon shop list: counts its rebuilds.
class ShopListProbe : public platform::Component {
  SKORRIN_COMPONENT(ShopListProbe)
 public:
  int rebuilds = 0;
  void UpdateGUIShop() { ++rebuilds; }
  // The grant cannot know this local type, so the call reaches the counter through the reflected
  // text name. Renaming the string breaks the rebuild check below.
  static void Reflect(platform::Reflector<ShopListProbe>& r) { r.Op("UpdateGUIShop", &ShopListProbe::UpdateGUIShop); }
};

class GrantsTest : public ::testing::Test {
 protected:
  // Adding the component is enough to trigger the first-run grant; no frame has to run in between.
  game::Test& MakeGrant() {
    GameObject& o = menu_.world().CreateObject("Grant");
    return o.AddComponent<game::Test>();
  }
  testing_support::MenuWorld menu_;
};

TEST_F(GrantsTest, FirstRunMoneyIsGivenOncePerInstallation) {
  MakeGrant();
  EXPECT_EQ(Prefs::GetInt(PlayerMoney), 500);
  EXPECT_EQ(Prefs::GetInt(PlayerInitialize), 1);
  // A balance other than 500 makes a second grant visible, whether it would overwrite the money or
  // add to it.
  Prefs::SetInt(PlayerMoney, 20);  // spent
  MakeGrant();
  EXPECT_EQ(Prefs::GetInt(PlayerMoney), 20);
}

TEST_F(GrantsTest, AWatchedVideoAdds2000OnceAndRebuildsTheShopList) {
  menu_.Load("GameScene");
  game::GameplayManager* manager = game::GameplayManager::instantiate.Get();
  ASSERT_TRUE(manager);
  game::Test& grant = *menu_.world().FindObjectOfType<game::Test>();
  ShopListProbe& shop = menu_.world().CreateObject("ShopList").AddComponent<ShopListProbe>();
  grant.gUIShopItemLoader = &shop;
  // The known balance gives the expected total: 150 + 2000 = 2150, in the manager and in the
  // stored money alike.
  manager->playerMoney = 150;
  menu_.bridge().SetHost(platform::HostBridge::Host::Reporting);  // a host that reports what it played

  EXPECT_FALSE(menu_.bridge().DeliverReward(game::Test::RewardPlacement)) << "no request, no reward";
  grant.AddMoney();
  EXPECT_EQ(manager->playerMoney, 150) << "the click itself grants nothing";
  EXPECT_EQ(menu_.bridge().OutstandingRewards(game::Test::RewardPlacement), 1);
  EXPECT_TRUE(menu_.bridge().DeliverReward(game::Test::RewardPlacement));
  // The first delivery used up the single outstanding request, so a repeat is turned down and pays
  // nothing.
  EXPECT_FALSE(menu_.bridge().DeliverReward(game::Test::RewardPlacement));
  EXPECT_EQ(manager->playerMoney, 2150);
  EXPECT_EQ(Prefs::GetInt(PlayerMoney), 2150);
  EXPECT_EQ(shop.rebuilds, 1);
}

TEST_F(GrantsTest, ARewardInTheMenuGoesToTheStoredMoney) {
  menu_.Load("MenuScene");
  // With no manager alive, the stored money is the only place the reward can go.
  ASSERT_FALSE(game::GameplayManager::instantiate);
  game::Test& grant = MakeGrant();
  // Written after MakeGrant, because creating the component can itself store the starting 500. The
  // reward then makes 300 + 2000 = 2300.
  Prefs::SetInt(PlayerMoney, 300);
  // The stand-in host's video ends by itself after its real seconds.
  menu_.bridge().SetHost(platform::HostBridge::Host::StandIn);
  grant.AddMoney();
  menu_.world().AddSystem(std::make_unique<platform::HostBridgeSystem>(menu_.world(), menu_.bridge()));
  // Counts sixty frames to the second; the two extra frames cover the cut-off fraction and
  // rounding in the summed frame times.
  menu_.Frames(static_cast<int>(platform::HostBridge::RewardedVideoSeconds * 60) + 2);
  EXPECT_EQ(Prefs::GetInt(PlayerMoney), 2300);
  EXPECT_EQ(menu_.bridge().RewardsDelivered(), 1);
}

TEST_F(GrantsTest, AKitOnTheShortcutAddsOneAndIsStored) {
  game::Test& grant = MakeGrant();
  game::GUIShortcut& button = menu_.world().CreateObject("KitButton").AddComponent<game::GUIShortcut>();
  grant.gUIShortcut = &button;
  grant.AddMedicItem();  // an empty slot: nothing
  // The key must be absent altogether, not merely zero: an empty slot writes nothing.
  EXPECT_FALSE(Prefs::Exists(game::PrefKeys::MedicBagCount));
  game::ItemCollector kit;
  kit.count = 2;
  button.itemCollector = &kit;
  grant.AddMedicItem();
  EXPECT_EQ(kit.count, 3);
  EXPECT_EQ(Prefs::GetInt(game::PrefKeys::MedicBagCount), 3);
}

TEST_F(GrantsTest, Add30ADRequestsOnTheFrameThatPassesThirtySeconds) {
  game::Add30AD& timer = menu_.world().CreateObject("Ads").AddComponent<game::Add30AD>();
  // 60 frames of 0.5 s sum to exactly 30.0, since 0.5 has an exact binary form. The next frame
  // reaches 30.5 and passes the limit.
  menu_.Frames(60, 0.5);
  EXPECT_EQ(menu_.bridge().CallCount("Show30s"), 0);  // 30.0 is not more than 30
  menu_.Frames(1, 0.5);
  EXPECT_EQ(menu_.bridge().CallCount("Show30s"), 1);
  // The timer restarts from zero; the half second beyond 30 is not carried over.
  EXPECT_EQ(timer.addAD, 0);
  platform::Time::SetTimeScale(0);
  // These frames would add 50 s at normal speed, enough for another request if the timer ignored
  // the time scale.
  menu_.Frames(100, 0.5);
  platform::Time::SetTimeScale(1);
  EXPECT_EQ(timer.addAD, 0);  // paused time does not count
}

TEST_F(GrantsTest, TheHostObjectIsMadeOnceFromItsTemplateAndKeepsItsName) {
  menu_.Load("MenuScene");
  GameObject* host = menu_.world().Find("ADManager");
  ASSERT_TRUE(host);
  EXPECT_TRUE(host->GetComponent<platform::HostApplication>());
  EXPECT_EQ(menu_.bridge().CallCount("HomePage"), 1);
  // Holds the first host object across the scene changes, so the check below compares identity and
  // not just the name.
  platform::Ref<GameObject> kept(host);
  menu_.Load("GameScene");
  menu_.Load("MenuScene");
  EXPECT_EQ(menu_.world().Find("ADManager"), kept.Get());
  EXPECT_FALSE(menu_.world().Find("ADManager (copy)"));
  // The two further loads add one call between them, so returning to the menu reports the home
  // page again although the object was kept.
  EXPECT_EQ(menu_.bridge().CallCount("HomePage"), 2);
}

TEST_F(GrantsTest, GetAssetLooksAMissingPathUpOnceAndCachesTemplates) {
  game::AssetsManager& assets = game::AssetsManager::Instance();
  assets.ClearCache();
  int built = 0;
  game::AssetsManager::RegisterResource("TestProp", [&built](platform::World& world) {
    ++built;
    return &world.CreateTemplate("TestProp");
  });
  // The counter belongs to the shared instance and may already be above zero, so only the
  // difference is checked. Both lookups of the missing path together may add one load, which shows
  // that a failed lookup is cached too.
  const int before = assets.loads();
  EXPECT_EQ(assets.GetAsset("NoSuchThing"), nullptr);
  EXPECT_EQ(assets.GetAsset("NoSuchThing"), nullptr);
  EXPECT_EQ(assets.loads(), before + 1);
  GameObject* prop = assets.GetAsset("TestProp");
  ASSERT_TRUE(prop);
  EXPECT_EQ(assets.GetAsset("TestProp"), prop);
  EXPECT_EQ(built, 1);
  assets.ClearCache();
}

TEST_F(GrantsTest, OnlyALocalAreaNetworkCountsAsNetwork) {
  platform::Device& device = platform::Device::Instance();
  const struct {
    const char* setting;
    bool lan;
  } cases[] = {{"lan", true}, {"mobile", false}, {"none", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(device.SetNetworkSetting(c.setting));
    EXPECT_EQ(game::NetworkState::GetNetworkState(), c.lan) << c.setting;
  }
  // The device is shared with other tests, so the forced setting must not outlive this one.
  device.SetNetworkSetting("auto");
}

}  // namespace
