#pragma once
// The host application as the scene sees it: a component (on the advertising
// host object) that shows the bridge's counts to the console and lets a tester
// call the host or report a watched video. All state lives in the bridge.
//
//   get HostApplication.calls            [HomePage: 1, OpenPaus: 2]
//   get HostApplication.calls.OpenPaus   2   (0 for a method never called)
//   call HostApplication.DeliverReward WatchVideoADDMoney
//   call HostApplication.InstallStandIn       the stand-in host (its videos reward after 3 s)
//   get HostApplication.present               a host answers the calls

#include <string_view>

#include "platform/core/Component.h"
#include "platform/host/HostBridge.h"

namespace platform {

/// A view of a bridge's call counts, by method name.
struct HostCallCounts {
  HostBridge* bridge = &HostBridge::Instance();
};

template <> const TypeDescriptor& DescriptorOf<HostCallCounts>();

class HostApplication : public Component {
  SKORRIN_COMPONENT(HostApplication)

 public:
  HostCallCounts calls;

  HostBridge& Bridge() const { return *calls.bridge; }
  void Call(std::string_view method) { Bridge().Call(method); }
  void RequestRewardedVideo(std::string_view method) { Bridge().RequestRewardedVideo(method); }
  bool DeliverReward(std::string_view method) { return Bridge().DeliverReward(method); }
  int OutstandingRewards(std::string_view method) const { return Bridge().OutstandingRewards(method); }
  bool VideoShowing() const { return Bridge().VideoShowing(); }
  int RewardsDelivered() const { return Bridge().RewardsDelivered(); }
  bool Present() const { return Bridge().HasHost(); }
  void InstallStandIn() { Bridge().SetHost(HostBridge::Host::StandIn); }
  void InstallReporting() { Bridge().SetHost(HostBridge::Host::Reporting); }
  void RemoveHost() { Bridge().SetHost(HostBridge::Host::None); }

  static void Reflect(Reflector<HostApplication>& r);
};

}  // namespace platform
