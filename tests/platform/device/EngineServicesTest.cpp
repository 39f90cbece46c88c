#include "platform/device/EngineServices.h"

#include <gtest/gtest.h>

#include "platform/TestSupport.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/host/HostBridge.h"
#include "platform/store/PrefStore.h"

namespace {

using namespace platform;

TEST(EngineServicesTest, InstallConnectsFocusHostVideosAnalyticsAndTheNetworkSetting) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  Device device;
  // With no interfaces reported, the reachability below has to come from the "lan" setting, not
  // from the machine running the test.
  device.SetInterfaceProbe([] { return std::vector<NetworkInterface>{}; });
  PrefStore store;
  ASSERT_TRUE(store.Open(dir / "prefs.db"));
  HostBridge bridge;
  World world;  // last: its systems hold the services above
  // Set beforehand so that the check after the install proves the host was taken away.
  bridge.SetHost(HostBridge::Host::Reporting);
  InstallEngineServices(world, {.dataDirectory = dir.Path(), .network = "lan"}, device, store, bridge);
  EXPECT_FALSE(bridge.HasHost()) << "the desktop has no host unless the setting installs the stand-in";
  InstallEngineServices(world, {.dataDirectory = dir.Path(), .network = "lan", .host = "standin"}, device, store,
                        bridge);
  EXPECT_EQ(bridge.host(), HostBridge::Host::StandIn);

  EXPECT_EQ(device.InternetReachability(), Reachability::LocalAreaNetwork);

  store.SetInt("PlayerMoney", 5);
  device.SetFocus(false);
  EXPECT_EQ(store.PendingWrites(), 0u);

  int rewards = 0;
  bridge.SetRewardReceiver("WatchVideoADDMoney", [&] { ++rewards; });
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  // 200 frames cover about 3.3 seconds, and the reward must arrive exactly once in them.
  for (int frame = 0; frame < 200; ++frame) world.RunFrame(1.0 / 60);
  EXPECT_EQ(rewards, 1);

  EXPECT_TRUE(Analytics::ReportEvent("Menu: Open Browser"));
  EXPECT_TRUE(std::filesystem::exists(dir / "analytics.log"));
  Analytics::SetDirectory({});
}

}  // namespace
