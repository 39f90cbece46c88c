#pragma once
// The device the game runs on: internet reachability, the application
// identifier, the screen's size and orientation, focus changes, the quit
// request and the wall clock. One process-wide `Device::Instance()` serves the engine and the
// game; tests make their own. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/ListenerList.h"
#include "platform/store/DateCode.h"

namespace platform {

enum class Reachability { None, LocalAreaNetwork, MobileCarrier };

/// The `network` setting: `auto` probes the interfaces, the others override it.
enum class NetworkSetting { Auto, Lan, Mobile, None };

enum class ScreenOrientation { LandscapeLeft, Portrait };

/// One network interface as the probe sees it.
struct NetworkInterface {
  std::string name;
  bool up = false;            // administratively up and running
  bool loopback = false;
  bool routableAddress = false;  // an IPv4 or IPv6 address that is neither loopback nor link-local
};

/// The machine's interfaces now (getifaddrs); empty when they cannot be read.
std::vector<NetworkInterface> ProbeNetworkInterfaces();

/// A local-area network when any usable interface other than a mobile modem
/// carries a routable address, else a mobile carrier when a modem does, else
/// none. Loopback and host-only virtual bridges (containers, virtual machines)
/// do not count.
Reachability ClassifyNetworkInterfaces(const std::vector<NetworkInterface>& interfaces);

/// "auto", "lan", "mobile", "none" (any case); nothing for another word.
std::optional<NetworkSetting> ParseNetworkSetting(std::string_view text);

class Device {
 public:
  static constexpr std::string_view ApplicationIdentifier = "com.brenvik.vantrel.skorrin";

  static Device& Instance();

  Device();

  // Reachability -----------------------------------------------------------
  /// The `network` setting's value wins over the probe unless it is `auto`.
  Reachability InternetReachability() const;
  /// Applies the `network` setting; an unknown word logs one line, keeps
  /// `auto` and returns false.
  bool SetNetworkSetting(std::string_view text);
  NetworkSetting GetNetworkSetting() const { return networkSetting_; }
  /// Replaces the interface probe (tests); an empty function restores the real one.
  void SetInterfaceProbe(std::function<std::vector<NetworkInterface>()> probe);

  // Screen -----------------------------------------------------------------
  /// Pixels of the drawable area, as the window backend last reported them.
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);

  ScreenOrientation Orientation() const { return orientation_; }
  /// The orientation reads back at once; the backend picks the request up
  /// with `TakeOrientationRequest` and applies it where the device can rotate.
  void RequestOrientation(ScreenOrientation orientation);
  std::optional<ScreenOrientation> TakeOrientationRequest();

  // Focus ------------------------------------------------------------------
  bool HasFocus() const { return focused_; }
  /// Listeners get `true` when the game regains focus, `false` when it loses it.
  ListenerList<bool>::Id AddFocusListener(std::function<void(bool)> listener);
  void RemoveFocusListener(ListenerList<bool>::Id id);
  /// Reported by the window backend; raises the listeners only on a change.
  void SetFocus(bool focused);

  // Visibility ---------------------------------------------------------------
  /// False while nothing of the game can be seen: a minimised or hidden
  /// window, a hidden browser page. The main loop then draws nothing and
  /// sleeps. The one hook for every backend: the desktop window's events and
  /// the web page's visibility both report here.
  bool IsVisible() const { return visible_; }
  /// Raises the listeners only on a change; hiding also takes the focus away.
  void SetVisible(bool visible);
  ListenerList<bool>::Id AddVisibilityListener(std::function<void(bool)> listener);
  void RemoveVisibilityListener(ListenerList<bool>::Id id);

  // App store --------------------------------------------------------------
  /// The game's page in the device's app store (where a rating goes); empty
  /// where there is no store: the desktop and the web build.
  const std::string& AppStorePage() const { return appStorePage_; }
  bool HasAppStore() const { return !appStorePage_.empty(); }
  void SetAppStorePage(std::string address) { appStorePage_ = std::move(address); }

  // Quit -------------------------------------------------------------------
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Wall clock ---------------------------------------------------------------
  /// Universal and local time of the process-wide wall clock (see WallClock),
  /// including any shift made by MoveClock.
  static DateTime UniversalNow();
  static DateTime LocalNow();
  /// The console's `clock +SECONDS`: moves universal and local time forward by
  /// a finite, non-negative number of seconds ("+3600", "90", "+0.5"). Returns
  /// an error text (and moves nothing) for anything else.
  static std::optional<std::string> MoveClock(std::string_view argument);

 private:
  std::function<std::vector<NetworkInterface>()> probe_;
  NetworkSetting networkSetting_ = NetworkSetting::Auto;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  std::optional<ScreenOrientation> orientationRequest_;
  bool focused_ = true;
  ListenerList<bool> focusListeners_;
  bool visible_ = true;
  ListenerList<bool> visibilityListeners_;
  bool quitRequested_ = false;
  std::string appStorePage_;
};

std::string_view ToString(Reachability reachability);
std::string_view ToString(ScreenOrientation orientation);

}  // namespace platform
