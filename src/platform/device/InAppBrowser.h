#pragma once
// A web page shown over the game, with a bar holding a back button: the scene
// component the game finds to open pages and listen to the browser's events.
// On the desktop the page opens in the system browser through the LinkOpener:
// "finished loading" is raised at once, "closed" when the game regains focus
// (the player comes back from the browser). Main thread only.

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/device/ListenerList.h"

namespace platform {

/// How the page's bar looks. Colours are "#RRGGBB".
struct BrowserOptions {
  std::string backButtonText = "Back";
  std::string barBackgroundColor = "#FFFFFF";
  std::string textColor = "#000000";
  std::string pageTitle;            // empty: no title text
  bool showAddressAsTitle = true;   // used when there is no page title
  bool showTopBar = true;
  bool zoom = true;

  static void Reflect(Reflector<BrowserOptions>& r);
};

class InAppBrowser : public Component {
  SKORRIN_COMPONENT(InAppBrowser)

 public:
  InAppBrowser() = default;
  /// A copy (Instantiate) starts closed, with no listeners.
  InAppBrowser(const InAppBrowser& other) : Component(other) {}

  /// Shows the page. False (nothing raised) when the address is refused or
  /// cannot be opened; a page already showing then stays.
  bool Open(std::string_view address, const BrowserOptions& options);
  bool Open(std::string_view address) { return Open(address, BrowserOptions{}); }
  bool IsOpen() const { return open_; }
  const std::string& Address() const { return address_; }
  /// The options of the last page opened.
  const BrowserOptions& Options() const { return options_; }

  /// The system back button while the page shows: raises "back button", then
  /// closes the page.
  void PressBack();
  /// Closes the page if one shows and raises "closed".
  void Close();

  ListenerList<>& FinishedLoading() { return finishedLoading_; }
  ListenerList<>& Closed() { return closed_; }
  ListenerList<>& BackButton() { return backButton_; }

  void OnApplicationFocus(bool focused) override;

  static void Reflect(Reflector<InAppBrowser>& r);

 private:
  bool open_ = false;
  std::string address_;
  BrowserOptions options_;
  ListenerList<> finishedLoading_;
  ListenerList<> closed_;
  ListenerList<> backButton_;
};

}  // namespace platform
