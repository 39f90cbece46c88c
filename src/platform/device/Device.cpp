/*
 * Works out how the machine reaches the network and keeps the screen, focus and visibility state
 * that the window backend reports. Reachability takes two steps: a probe lists the interfaces,
 * then a separate classifier judges that list, so a replaced probe still goes through the same
 * rules. A fixed network setting skips both steps. Focus and visibility are stored before their
 * listeners are raised, and hiding also drops the focus. An orientation request waits here until
 * the backend takes it.
 */
#include "platform/device/Device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <map>

#include "platform/core/Log.h"
#include "platform/store/WallClock.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/Page.h"
#endif

namespace platform {

namespace {

bool HasAnyPrefix(std::string_view name, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [name](std::string_view prefix) { return StartsWith(name, prefix); });
}

// Cellular modems: Qualcomm and MediaTek data interfaces on phones, WWAN and
// point-to-point modems on Linux. "v4-rmnet" is Android's IPv4 translation
// interface on top of a modem.
bool IsMobileModem(std::string_view name) {
  // Prefixes match only at the start of the name, so "v4-rmnet0" needs its own entry: "rmnet"
  // alone would miss it and the modem would count as a local network.
  return HasAnyPrefix(name, {"rmnet", "v4-rmnet", "ccmni", "pdp", "wwan", "wwp", "ppp"});
}

// Bridges a host makes for its own containers and virtual machines: they
// carry addresses without reaching anything beyond the machine.
bool IsHostOnlyBridge(std::string_view name) {
  return HasAnyPrefix(name, {"docker", "veth", "virbr", "br-", "lxcbr", "lxdbr", "vmnet", "vboxnet",
                             "podman", "cni"});
}

#ifndef __EMSCRIPTEN__
bool IsRoutable(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    // The address is stored in network byte order; ntohl puts its first octet in the top bits,
    // which the shifts below rely on. Private ranges pass the test, because only loopback,
    // link-local and all-zero addresses are turned down.
    const uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
    const bool loopback = (ip >> 24) == 127;
    const bool linkLocal = (ip >> 16) == 0xA9FE;  // 169.254/16
    return ip != 0 && !loopback && !linkLocal;
  }
  if (address->sa_family == AF_INET6) {
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip) &&
           !IN6_IS_ADDR_UNSPECIFIED(&ip);
  }
  // Other families, such as the link-layer entries Linux also lists, do not show that an interface
  // can reach anything.
  return false;
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// A page sees no interfaces: the Network Information API's type stands for
// one (cellular: a modem; wifi, ethernet and the rest: a local network), and
// where the browser has no type, being online counts as a local network.
std::vector<NetworkInterface> ProbeNetworkInterfaces() {
  if (!web::Online()) return {};
  const std::string type = web::ConnectionType();
  if (type == "none") return {};
  // The name steers ClassifyNetworkInterfaces: "wwan-browser" matches the "wwan" modem prefix,
  // while "browser" matches no prefix ("br-" needs the hyphen) and so counts as a local network.
  return {{type == "cellular" ? "wwan-browser" : "browser", true, false, true}};
}
#else
std::vector<NetworkInterface> ProbeNetworkInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    if (Log::Once("getifaddrs")) Log::Warn("network interfaces cannot be read; reachability: none");
    return {};
  }
  // getifaddrs lists one entry per address; fold them into one per interface.
  std::map<std::string, NetworkInterface> byName;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_name) continue;
    // The first entry for a name creates a default record and later ones add to it. The flags are
    // only ever switched on, so a link-local entry after a routable one does not undo it.
    NetworkInterface& found = byName[entry->ifa_name];
    found.name = entry->ifa_name;
    found.up = found.up || ((entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING));
    found.loopback = found.loopback || (entry->ifa_flags & IFF_LOOPBACK);
    // ifa_addr may be null for an interface without an address; such an entry still contributes
    // its flags.
    if (entry->ifa_addr && IsRoutable(entry->ifa_addr)) found.routableAddress = true;
  }
  freeifaddrs(list);
  std::vector<NetworkInterface> interfaces;
  for (auto& [name, found] : byName) interfaces.push_back(std::move(found));
  return interfaces;
}
#endif

Reachability ClassifyNetworkInterfaces(const std::vector<NetworkInterface>& interfaces) {
  bool mobile = false;
  for (const NetworkInterface& candidate : interfaces) {
    if (!candidate.up || candidate.loopback || !candidate.routableAddress) continue;
    if (IsHostOnlyBridge(candidate.name)) continue;
    // A modem is only remembered, so list order does not matter: rmnet0 followed by wlan0, both
    // usable, gives a local network, and rmnet0 alone gives the mobile carrier.
    if (IsMobileModem(candidate.name)) {
      mobile = true;
      continue;
    }
    return Reachability::LocalAreaNetwork;  // a phone on Wi-Fi reports Wi-Fi over its modem
  }
  return mobile ? Reachability::MobileCarrier : Reachability::None;
}

std::optional<NetworkSetting> ParseNetworkSetting(std::string_view text) {
  const std::string word = ToLower(Trim(text));
  if (word == "auto") return NetworkSetting::Auto;
  if (word == "lan") return NetworkSetting::Lan;
  if (word == "mobile") return NetworkSetting::Mobile;
  if (word == "none") return NetworkSetting::None;
  return std::nullopt;
}

Device& Device::Instance() {
  static Device device;
  return device;
}

Device::Device() : probe_(&ProbeNetworkInterfaces) {}

// With the auto setting each call runs the probe again, so the answer follows interface changes
// but costs a fresh listing every time.
Reachability Device::InternetReachability() const {
  switch (networkSetting_) {
    case NetworkSetting::Lan: return Reachability::LocalAreaNetwork;
    case NetworkSetting::Mobile: return Reachability::MobileCarrier;
    case NetworkSetting::None: return Reachability::None;
    case NetworkSetting::Auto: break;
  }
  return ClassifyNetworkInterfaces(probe_());
}

bool Device::SetNetworkSetting(std::string_view text) {
  const std::optional<NetworkSetting> setting = ParseNetworkSetting(text);
  if (!setting) {
    Log::Warn("setting network: unknown value \"", text, "\" (auto, lan, mobile or none); using auto");
    // An earlier valid choice is dropped too: after "lan", an unknown word leaves the setting at
    // auto, not at lan.
    networkSetting_ = NetworkSetting::Auto;
    return false;
  }
  networkSetting_ = *setting;
  return true;
}

void Device::SetInterfaceProbe(std::function<std::vector<NetworkInterface>()> probe) {
  // Swapping an empty function for the real probe keeps probe_ callable; InternetReachability
  // calls it without a check, and an empty std::function would throw.
  probe_ = probe ? std::move(probe) : std::function<std::vector<NetworkInterface>()>(&ProbeNetworkInterfaces);
}

void Device::SetScreenSize(int width, int height) {
  // One bad dimension rejects the pair, so the last good width and height stay together.
  if (width <= 0 || height <= 0) {
    Log::Warn("screen size ", width, "x", height, " ignored");
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void Device::RequestOrientation(ScreenOrientation orientation) {
  orientation_ = orientation;
  orientationRequest_ = orientation;
}

std::optional<ScreenOrientation> Device::TakeOrientationRequest() {
  // Reading clears the request, so each one is handed out once; if several were made in between,
  // only the latest is seen.
  return std::exchange(orientationRequest_, std::nullopt);
}

ListenerList<bool>::Id Device::AddFocusListener(std::function<void(bool)> listener) {
  return focusListeners_.Add(std::move(listener));
}

void Device::RemoveFocusListener(ListenerList<bool>::Id id) { focusListeners_.Remove(id); }

// Visibility listeners run before focus listeners when the game is hidden. Showing it again does
// not restore the focus: that takes a separate SetFocus(true).
void Device::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  visibilityListeners_.Raise(visible);
  if (!visible) SetFocus(false);
}

ListenerList<bool>::Id Device::AddVisibilityListener(std::function<void(bool)> listener) {
  return visibilityListeners_.Add(std::move(listener));
}

void Device::RemoveVisibilityListener(ListenerList<bool>::Id id) { visibilityListeners_.Remove(id); }

void Device::SetFocus(bool focused) {
  if (focused == focused_) return;
  // Stored before raising, so a listener that asks HasFocus sees the new value, and one that
  // reports the same value again returns early instead of recursing.
  focused_ = focused;
  focusListeners_.Raise(focused);
}

DateTime Device::UniversalNow() { return WallClock::NowUtc(); }

DateTime Device::LocalNow() { return WallClock::NowLocal(); }

std::optional<std::string> Device::MoveClock(std::string_view argument) {
  std::string_view number = Trim(argument);
  if (StartsWith(number, "+")) number.remove_prefix(1);
  // ParseDouble would take a second sign; the one allowed sign is gone already.
  const std::optional<double> seconds =
      number.empty() || number.front() == '-' || number.front() == '+' ? std::nullopt : ParseDouble(number);
  // The finite check stops NaN, which would slip past the comparison with zero, as well as
  // infinity. "+90" becomes 90 and moves the clock, while "+-5" still has a sign after the first
  // is removed and is refused.
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0)
    return "clock: expected +SECONDS (a number of seconds, not negative), got \"" + std::string(argument) + "\"";
  WallClock::Advance(*seconds);
  return std::nullopt;
}

std::string_view ToString(Reachability reachability) {
  switch (reachability) {
    case Reachability::None: return "none";
    case Reachability::LocalAreaNetwork: return "lan";
    case Reachability::MobileCarrier: return "mobile";
  }
  return "none";
}

std::string_view ToString(ScreenOrientation orientation) {
  return orientation == ScreenOrientation::Portrait ? "portrait" : "landscape-left";
}

}  // namespace platform
