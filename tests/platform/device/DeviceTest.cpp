/*
 * Checks what the device object reports about network, focus, screen and clock. Reachability comes
 * from a network setting if one is forced, otherwise from classifying the interfaces a probe
 * returns. Focus changes are pushed to listeners, while an orientation request is stored until
 * someone takes it. The clock functions are static and share one shift with WallClock, so the
 * clock test has to put it back.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/TestSupport.h"
#include "platform/store/WallClock.h"

namespace {

using platform::Device;
using platform::NetworkInterface;
using platform::Reachability;

// Builds an interface that is up and not loopback; a test then switches off the one property it is
// about.
NetworkInterface Up(std::string name, bool routable = true) {
  return NetworkInterface{.name = std::move(name), .up = true, .loopback = false, .routableAddress = routable};
}

TEST(DeviceTest, ClassifiesInterfacesIntoReachability) {
  NetworkInterface loopback = Up("lo");
  loopback.loopback = true;
  NetworkInterface down = Up("eth0");
  down.up = false;
  struct Case {
    const char* label;
    std::vector<NetworkInterface> interfaces;
    Reachability expected;
  };
  // An interface counts when it is up, is not loopback, has a routable address and is not a
  // container or virtual bridge. Among those that count, cable or wifi wins over a modem: rmnet0
  // with wlan0 gives LocalAreaNetwork, while ccmni0 with docker0 stays MobileCarrier because the
  // bridge is ignored.
  const std::vector<Case> cases = {
      {"nothing", {}, Reachability::None},
      {"loopback only", {loopback}, Reachability::None},
      {"cable", {loopback, Up("eth0")}, Reachability::LocalAreaNetwork},
      {"wifi", {Up("wlan0")}, Reachability::LocalAreaNetwork},
      {"cable that is down", {down}, Reachability::None},
      {"link-local address only", {Up("eth0", false)}, Reachability::None},
      {"container bridge only", {Up("docker0"), Up("veth12ab"), Up("virbr0")}, Reachability::None},
      {"phone modem", {Up("rmnet_data0")}, Reachability::MobileCarrier},
      {"linux modem", {Up("wwan0")}, Reachability::MobileCarrier},
      {"modem and wifi", {Up("rmnet0"), Up("wlan0")}, Reachability::LocalAreaNetwork},
      {"modem and bridge", {Up("ccmni0"), Up("docker0")}, Reachability::MobileCarrier},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ClassifyNetworkInterfaces(c.interfaces), c.expected) << c.label;
}

TEST(DeviceTest, NetworkSettingBeatsTheProbe) {
  Device device;
  // Counts probe calls, which shows whether an answer came from the interfaces or from the
  // setting.
  int probes = 0;
  device.SetInterfaceProbe([&] {
    ++probes;
    return std::vector<NetworkInterface>{Up("wlan0")};
  });
  EXPECT_EQ(device.InternetReachability(), Reachability::LocalAreaNetwork);
  EXPECT_EQ(probes, 1);

  struct Case {
    const char* setting;
    bool known;
    Reachability expected;
  };
  // The cases run in order on one device. Letter case and surrounding spaces do not matter, and
  // "auto" hands the decision back to the probe, which sees wlan0.
  const std::vector<Case> cases = {
      {"mobile", true, Reachability::MobileCarrier}, {"NONE", true, Reachability::None},
      {" lan ", true, Reachability::LocalAreaNetwork}, {"auto", true, Reachability::LocalAreaNetwork},
      {"wifi", false, Reachability::LocalAreaNetwork},  // unknown: back to the probe
  };
  testing_support::LogCapture log;
  for (const Case& c : cases) {
    EXPECT_EQ(device.SetNetworkSetting(c.setting), c.known) << c.setting;
    EXPECT_EQ(device.InternetReachability(), c.expected) << c.setting;
  }
  // The one warning belongs to "wifi", the single setting in the table that is not known.
  EXPECT_EQ(log.Warnings().size(), 1u);

  device.SetNetworkSetting("none");
  // The "auto" and "wifi" cases above raised the count, so it starts again from zero here.
  probes = 0;
  device.InternetReachability();
  EXPECT_EQ(probes, 0) << "an override does not probe";
}

TEST(DeviceTest, RealProbeSeesLoopbackAsLoopback) {
  // The probe reads this machine's interfaces; "lo", where it exists, never counts.
  for (const NetworkInterface& found : platform::ProbeNetworkInterfaces()) {
    if (found.name == "lo") {
      EXPECT_TRUE(found.loopback);
      EXPECT_EQ(platform::ClassifyNetworkInterfaces({found}), Reachability::None);
    }
  }
}

TEST(DeviceTest, FocusListenersHearOnlyChanges) {
  Device device;
  std::vector<bool> heard;
  const auto id = device.AddFocusListener([&](bool focused) { heard.push_back(focused); });
  device.SetFocus(true);  // already focused
  device.SetFocus(false);
  device.SetFocus(false);
  device.SetFocus(true);
  // Four calls give two notices, because the first and third repeat the state the device already
  // has.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  device.RemoveFocusListener(id);
  device.SetFocus(false);
  EXPECT_EQ(heard.size(), 2u);
}

TEST(DeviceTest, ScreenKeepsValidSizesAndReportsOrientationRequests) {
  Device device;
  testing_support::LogCapture log;
  device.SetScreenSize(1920, 1080);
  // A size with a zero or negative side is refused as a whole: 800 must not be kept from the next
  // call either.
  device.SetScreenSize(0, 1080);
  device.SetScreenSize(800, -1);
  EXPECT_EQ(device.ScreenWidth(), 1920);
  EXPECT_EQ(device.ScreenHeight(), 1080);
  EXPECT_EQ(device.Orientation(), platform::ScreenOrientation::LandscapeLeft);
  EXPECT_FALSE(device.TakeOrientationRequest().has_value());
  device.RequestOrientation(platform::ScreenOrientation::Portrait);
  EXPECT_EQ(device.Orientation(), platform::ScreenOrientation::Portrait);
  // Taking the request also clears it, so the second take finds nothing, while Orientation keeps
  // the new value.
  EXPECT_EQ(device.TakeOrientationRequest(), platform::ScreenOrientation::Portrait);
  EXPECT_FALSE(device.TakeOrientationRequest().has_value());
  EXPECT_EQ(Device::ApplicationIdentifier, "com.brenvik.vantrel.skorrin");
}

TEST(DeviceTest, ConsoleClockMovesUniversalAndLocalTimeForward) {
  // The shift is static state that would leak into later tests; the destructor restores it however
  // this test is left.
  struct Reset {
    ~Reset() { platform::WallClock::Reset(); }
  } reset;
  const platform::DateTime universal = Device::UniversalNow();
  const platform::DateTime local = Device::LocalNow();
  // MoveClock returns a value when it refuses the argument and nothing when it succeeds.
  EXPECT_FALSE(Device::MoveClock("+3600").has_value());
  EXPECT_FALSE(Device::MoveClock("0.5").has_value());
  const double movedUniversal = (Device::UniversalNow() - universal).TotalSeconds();
  const double movedLocal = (Device::LocalNow() - local).TotalSeconds();
  // Moves add up: 3600 and then 0.5 seconds make 3600.5, with or without a leading plus sign.
  EXPECT_GE(movedUniversal, 3600.5);
  EXPECT_LT(movedUniversal, 3600.5 + 60);  // the test's own run time, far above what it needs
  EXPECT_GE(movedLocal, 3600.5);
  EXPECT_LT(movedLocal, 3600.5 + 60 + 3600);  // a zone change inside the hour (daylight saving)

  const platform::TimeSpan shift = platform::WallClock::Shift();
  // Signs other than one leading plus, empty or trailing text, nan, infinity and a number too
  // large for a double are all refused.
  for (const char* bad : {"-5", "+-5", "++5", "", "+", "soon", "nan", "+inf", "1e400", "5 s"})
    EXPECT_TRUE(Device::MoveClock(bad).has_value()) << bad;
  EXPECT_EQ(platform::WallClock::Shift(), shift) << "a refused argument moves nothing";
}

}  // namespace
