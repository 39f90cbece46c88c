#include "platform/host/HostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/host/HostApplication.h"

namespace {

using namespace platform;
using testing_support::LogCapture;

constexpr double Frame = 1.0 / 60;

struct HostBridgeTest : ::testing::Test {
  // Declared before world, so it is destroyed after the world whose system was built with it.
  HostBridge bridge;
  World world;
  LogCapture log;
  int rewards = 0;

  void SetUp() override {
    world.AddSystem(std::make_unique<HostBridgeSystem>(world, bridge));
    bridge.SetHost(HostBridge::Host::StandIn);
    bridge.SetRewardReceiver("WatchVideoADDMoney", [this] { ++rewards; });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(Frame);
  }
};

TEST_F(HostBridgeTest, EachCallIsOneLogLineAndCountedByNameForTheConsole) {
  std::vector<std::string> lines;
  Log::SetSink([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
  bridge.Call("HomePage");
  bridge.Call("OpenPaus");
  bridge.Call("OpenPaus");
  bridge.Call("Bad\nName\r");  // stays one line
  bridge.Call(std::string(1000, 'x'));
  EXPECT_EQ(bridge.CallCount("OpenPaus"), 2);
  // Each of the two control characters became a question mark, and the call is counted under that
  // changed name.
  EXPECT_EQ(bridge.CallCount("Bad?Name?"), 1);
  EXPECT_EQ(bridge.CallCount(std::string(HostBridge::MaxMethodNameLength, 'x')), 1);
  EXPECT_EQ(bridge.CallCount("Show30s"), 0);

  // The console reaches the counts through the scene's HostApplication component.
  auto& host = world.CreateObject("ADManager").AddComponent<HostApplication>();
  host.calls.bridge = &bridge;
  const FieldInfo* field = host.Type().FindField("calls");
  ASSERT_NE(field, nullptr);
  const ValueRef calls{field->access(&host), field->type()};
  const std::optional<ValueRef> openPaus = calls.type->Member(calls.pointer, "OpenPaus");
  ASSERT_TRUE(openPaus.has_value());
  EXPECT_EQ(openPaus->type->Format(openPaus->pointer), "2");
  // A name that was not called still resolves, to a count of 0 rather than to no member.
  const std::optional<ValueRef> never = calls.type->Member(calls.pointer, "Show30s");
  ASSERT_TRUE(never.has_value());
  EXPECT_EQ(never->type->Format(never->pointer), "0");
  // The counts are listed by name in alphabetical order; 37 characters reach just past OpenPaus,
  // leaving out its count and the long name of x's.
  EXPECT_EQ(calls.type->Format(calls.pointer).substr(0, 37), "[Bad?Name?: 1, HomePage: 1, OpenPaus:");

  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("HomePage"), std::string::npos);
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

TEST_F(HostBridgeTest, RewardComesOncePerRequestAfterTheVideoAndNeverWithoutOne) {
  EXPECT_FALSE(bridge.DeliverReward("WatchVideoADDMoney")) << "no request yet";
  Frames(300);
  EXPECT_EQ(rewards, 0);

  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  Frames(1);
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  EXPECT_TRUE(bridge.VideoShowing());
  EXPECT_EQ(bridge.OutstandingRewards("WatchVideoADDMoney"), 2);
  EXPECT_EQ(bridge.CallCount("WatchVideoADDMoney"), 2);

  // The first video started one frame earlier: it ends after exactly 180 frames of 1/60 s.
  world.clock().timeScale = 0;  // a paused game does not stop the video
  Frames(178);
  EXPECT_EQ(rewards, 0);
  Frames(1);
  EXPECT_EQ(rewards, 1);
  // The second video ran alongside the first, so its 180th frame is the very next one; queued
  // behind the first it would need about 180 more.
  Frames(1);
  EXPECT_EQ(rewards, 2);
  EXPECT_FALSE(bridge.VideoShowing());
  EXPECT_EQ(bridge.OutstandingRewards("WatchVideoADDMoney"), 0);

  EXPECT_FALSE(bridge.DeliverReward("WatchVideoADDMoney")) << "a stray report from the host";
  EXPECT_FALSE(bridge.DeliverReward("OpenPaus")) << "not a video";
  Frames(600);
  EXPECT_EQ(rewards, 2);
}

TEST_F(HostBridgeTest, WithoutAHostAVideoIsRefusedAndNoReportCanReward) {
  bridge.SetHost(HostBridge::Host::StandIn);
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  bridge.SetHost(HostBridge::Host::None);  // the host goes with what it had outstanding
  EXPECT_FALSE(bridge.HasHost());
  EXPECT_FALSE(bridge.VideoShowing());
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  // One request was made under StandIn and one without a host, so the count is 2 though neither
  // can reward.
  EXPECT_EQ(bridge.CallCount("WatchVideoADDMoney"), 2) << "still logged and counted";
  EXPECT_EQ(bridge.OutstandingRewards("WatchVideoADDMoney"), 0);
  Frames(600);
  EXPECT_FALSE(bridge.DeliverReward("WatchVideoADDMoney"));
  EXPECT_EQ(rewards, 0);
}

TEST_F(HostBridgeTest, AReportingHostRewardsOnlyWhatItReports) {
  bridge.SetHost(HostBridge::Host::Reporting);
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  EXPECT_FALSE(bridge.VideoShowing()) << "the host plays its own videos";
  Frames(600);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(bridge.DeliverReward("WatchVideoADDMoney"));
  EXPECT_FALSE(bridge.DeliverReward("WatchVideoADDMoney"));
  EXPECT_EQ(rewards, 1);
}

TEST_F(HostBridgeTest, HostReportingEarlySettlesTheRequestOnce) {
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  EXPECT_TRUE(bridge.DeliverReward("WatchVideoADDMoney"));
  EXPECT_EQ(rewards, 1);
  Frames(240);  // the stand-in video ends too, with nothing left to reward
  EXPECT_EQ(rewards, 1);
}

TEST_F(HostBridgeTest, RewardWithoutReceiverIsSettledNotKeptForALaterOne) {
  // Adding 10 tells the receivers apart: a total of 11 would mean both ran, and 1 that the first
  // did.
  HostBridge::ReceiverId second = bridge.SetRewardReceiver("WatchVideoADDMoney", [this] { rewards += 10; });
  bridge.RemoveRewardReceiver(12345);  // not registered: nothing changes
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  Frames(180);
  EXPECT_EQ(rewards, 10) << "the later receiver replaced the first";

  // Removing the replacement does not bring the first receiver back, so the next video ends with
  // nobody to reward.
  bridge.RemoveRewardReceiver(second);
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  Frames(180);
  EXPECT_EQ(bridge.OutstandingRewards("WatchVideoADDMoney"), 0);
  EXPECT_EQ(log.Warnings().size(), 1u);
  bridge.SetRewardReceiver("WatchVideoADDMoney", [this] { ++rewards; });
  Frames(180);
  EXPECT_EQ(rewards, 10);
}

TEST_F(HostBridgeTest, ReceiverMayRequestTheNextVideo) {
  bridge.SetRewardReceiver("WatchVideoADDMoney", [this] {
    if (++rewards < 3) bridge.RequestRewardedVideo("WatchVideoADDMoney");
  });
  bridge.RequestRewardedVideo("WatchVideoADDMoney");
  // The second and third requests are made from inside the receiver, and 540 frames leave no slack
  // between the three videos.
  Frames(180 * 3);
  EXPECT_EQ(rewards, 3);
  Frames(600);
  EXPECT_EQ(rewards, 3);
  EXPECT_FALSE(bridge.VideoShowing());
}

}  // namespace
