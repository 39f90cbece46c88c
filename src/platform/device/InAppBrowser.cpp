/*
 * Opens a page through LinkOpener and tracks whether it counts as showing. Regained focus and the
 * back button both end in Close, whose open_ check lets "closed" be raised once for an open page.
 */
#include "platform/device/InAppBrowser.h"

#include "platform/device/LinkOpener.h"

namespace platform {

void BrowserOptions::Reflect(Reflector<BrowserOptions>& r) {
  r.Field("backButtonText", &BrowserOptions::backButtonText)
      .Field("barBackgroundColor", &BrowserOptions::barBackgroundColor)
      .Field("textColor", &BrowserOptions::textColor)
      .Field("pageTitle", &BrowserOptions::pageTitle)
      .Field("showAddressAsTitle", &BrowserOptions::showAddressAsTitle)
      .Field("showTopBar", &BrowserOptions::showTopBar)
      .Field("zoom", &BrowserOptions::zoom);
}

void InAppBrowser::Reflect(Reflector<InAppBrowser>& r) {
  r.Property("isOpen", &InAppBrowser::IsOpen)
      .Field("address", &InAppBrowser::address_)
      .Field("options", &InAppBrowser::options_)
      .Op("Open", static_cast<bool (InAppBrowser::*)(std::string_view)>(&InAppBrowser::Open))
      .Op("PressBack", &InAppBrowser::PressBack)
      .Op("Close", &InAppBrowser::Close);
}

bool InAppBrowser::Open(std::string_view address, const BrowserOptions& options) {
  if (!LinkOpener::Open(address)) return false;
  open_ = true;
  address_ = std::string(address);
  options_ = options;
  // Raised after the state is set, so a listener reads the new address and options and can already
  // call Close().
  finishedLoading_.Raise();
  return true;
}

void InAppBrowser::PressBack() {
  if (!open_) return;
  // The page still counts as open here; if a listener calls Close() itself, the call below does
  // nothing.
  backButton_.Raise();
  Close();
}

void InAppBrowser::Close() {
  if (!open_) return;
  // Cleared before raising, so a listener that calls Close() again does not raise "closed" twice.
  open_ = false;
  closed_.Raise();
}

void InAppBrowser::OnApplicationFocus(bool focused) {
  // The system browser took the focus; getting it back means the player left the page.
  if (focused) Close();
}

}  // namespace platform
