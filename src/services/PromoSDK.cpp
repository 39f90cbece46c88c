/*
 * Runs a promotional web page from a remote JSON document. One instance serves and survives scene
 * loads; its creation settles the document's address, and Init, which acts once, counts the
 * launch, hooks the in-app browser and starts the fetch. The fetched fields overwrite the
 * defaults, and if the launch count and the time since the last display allow it, the page opens
 * by itself. Launch count and last display time live in the preference store, so these limits hold
 * between runs.
 */
#include "services/PromoSDK.h"

#include "gameplay/PrefKeys.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/InAppBrowser.h"
#include "platform/net/WebRequest.h"
#include "platform/settings/Settings.h"
#include "platform/store/DateCode.h"
#include "platform/store/PrefStore.h"

namespace game {

namespace Prefs = platform::Prefs;
using platform::ScreenOrientation;

namespace {

// Case and surrounding blanks do not matter, so " True " is true; other words, such as "1" or
// "yes", give nothing, which ApplyDocument takes as a failed conversion.
std::optional<bool> ToBool(std::string_view text) {
  const std::string word = platform::ToLower(platform::Trim(text));
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

// The range is checked before narrowing, so 2147483648 gives nothing instead of a wrapped negative
// number.
std::optional<int> ToInt(std::string_view text) {
  auto value = platform::ParseInt(platform::Trim(text));
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

void RequestOrientation(ScreenOrientation orientation) { platform::Device::Instance().RequestOrientation(orientation); }

}  // namespace

// The current time in the query makes the address differ from one moment to the next, so a cache
// keyed by the full address does not answer with an older copy. A time that has no file-time form
// gives "v=0".
std::string PromoSDK::DocumentAddress(std::string_view contentServer, const platform::DateTime& universalNow) {
  const auto fileTime = universalNow.ToFileTimeUtc();
  return std::string(contentServer) + "/_sdk/json/" + std::string(platform::Device::ApplicationIdentifier) +
         ".json?v=" + std::to_string(fileTime.value_or(0));
}

// A later instance removes itself while the first still serves; one already marked for destruction
// does not count, so its successor can take over. JSON_URL must be set here because the fetch
// started by Init reads it.
void PromoSDK::OnCreate() {
  PromoSDK* serving = _instance.Get();
  if (serving && serving != this && !serving->IsMarked()) {
    platform::Destroy(*this);
    return;
  }
  _instance = this;
  platform::KeepAcrossLoads(gameObject());
  const std::string& server = platform::Settings::Current().Get("content_server");
  // No content server: no document to fetch, the page never opens.
  JSON_URL = server.empty() ? std::string() : DocumentAddress(server, platform::Device::UniversalNow());
}

// The order matters: `suffix` completes the document's keys, and the launch is counted before the
// fetch, so the display decision includes the current launch. The addition saturates, so the
// counter stays at its maximum instead of overflowing.
void PromoSDK::Init() {
  if (isInit) return;
  isInit = true;
  suffix = "Android";
  Prefs::SetInt(PrefKeys::CountLaunch, platform::SaturatingAdd(Prefs::GetInt(PrefKeys::CountLaunch, 0), 1));
  // Starting from 1970 makes the first elapsed time decades long, so an ordinary interval does not
  // hold back the first display.
  if (!Prefs::Exists(PrefKeys::TimeLastShow)) Prefs::SetString(PrefKeys::TimeLastShow, PrefKeys::DateCode1970);
  bridge = platform::FindObjectOfType<platform::InAppBrowser>();
  if (platform::InAppBrowser* browser = bridge.Get()) {
    // The handler holds a Ref instead of a bare `this`, so a call arriving after this component is
    // gone does nothing.
    auto back = [self = platform::Ref<PromoSDK>(this)] {
      if (PromoSDK* sdk = self.Get()) sdk->ChangeOrientationForGame();
    };
    browser->Closed().Add(back);
    browser->BackButton().Add(back);
  } else if (platform::Log::Once("PromoSDK.bridge")) {
    platform::Log::Warn("promotion: no in-app browser in the scene");
  }
  RequestOrientation(ScreenOrientation::LandscapeLeft);
  StartSequence(FetchDocument());
}

// Runs as a sequence that is suspended while the transfer is under way. Every early exit leaves
// the page unopened by this path; OpenBrowser can still be called separately.
platform::Sequence PromoSDK::FetchDocument() {
  if (JSON_URL.empty()) co_return;
  platform::WebRequest request = platform::WebRequest::Start(JSON_URL);
  co_await platform::WhenDone(request);
  // Only a complete 2xx answer counts: an error page or a cut transfer whose
  // body happens to parse leaves the defaults.
  if (!request.Result().ok) co_return;
  const std::string& body = request.Result().body;
  if (body.empty()) co_return;
  auto document = std::make_shared<platform::JsonDocument>();
  if (!document->Parse(body)) {
    platform::Log::Info("promotion document: ", document->Error());
    co_return;
  }
  jsonArray = document;
  // A field that does not convert also rules out the automatic display, even when `needShowPage`
  // was already set to true by the same document.
  if (!ApplyDocument(*document)) co_return;
  if (AutoDisplayDue(needShowPage, skipLaunch, Prefs::GetInt(PrefKeys::CountLaunch, 0), minsBetweenShows,
                     MinutesSinceLastShow())) {
    if (platform::InAppBrowser* browser = bridge.Get()) {
      // Registered before the page is opened, so the handler is in place when loading finishes.
      // The screen turns to the page's orientation only then.
      browser->FinishedLoading().Add([self = platform::Ref<PromoSDK>(this)] {
        if (PromoSDK* sdk = self.Get()) sdk->OrientForPage();
      });
    }
    OpenBrowser("Auto");
  }
}

// Fields are applied in a fixed order and are not rolled back. If "skipLaunchAndroid" is "abc",
// the orientation, banner, show flag and address read before it keep their new values,
// `minsBetweenShows` keeps its old one, and the result is false.
bool PromoSDK::ApplyDocument(const platform::JsonDocument& document) {
  // Each field: absent or empty leaves the value; one that does not convert stops here.
  auto text = [&](const std::string& key) -> std::optional<std::string> {
    auto value = document.FieldText(key);
    if (!value || value->empty()) return std::nullopt;
    return value;
  };
  // Returns true for an absent or empty value as well, since only a failed conversion ends the
  // reading.
  auto applyBool = [&](const std::string& key, bool& field) {
    auto value = text(key);
    if (!value) return true;
    auto parsed = ToBool(*value);
    if (!parsed) {
      platform::Log::Info("promotion document: ", key, " is not true or false");
      return false;
    }
    field = *parsed;
    return true;
  };
  auto applyInt = [&](const std::string& key, int& field) {
    auto value = text(key);
    if (!value) return true;
    auto parsed = ToInt(*value);
    if (!parsed) {
      platform::Log::Info("promotion document: ", key, " is not a whole number");
      return false;
    }
    field = *parsed;
    return true;
  };
  if (!applyBool("portrait", portraitOrientation)) return false;
  if (!applyBool("bannerStatus" + suffix, bannerStatus)) return false;
  if (!applyBool("needShowPage" + suffix, needShowPage)) return false;
  if (auto url = text("url" + suffix)) PAGE_URL = *url;
  if (!applyInt("skipLaunch" + suffix, skipLaunch)) return false;
  if (!applyInt("minsBetweenShows" + suffix, minsBetweenShows)) return false;
  return true;
}

// Both limits are strict. With `skipLaunch` 2, launches 1 and 2 are skipped and the third
// qualifies; with `minsBetweenShows` 60, exactly 60.0 minutes is still too early.
bool PromoSDK::AutoDisplayDue(bool needShowPage, int skipLaunch, int countLaunch, int minsBetweenShows,
                              double minutesSinceLastShow) {
  return needShowPage && skipLaunch < countLaunch && minutesSinceLastShow > minsBetweenShows;
}

// A stored time that cannot be read is replaced by the 1970 code, so it is repaired for later runs
// and counts as a very old display. Local time is used here because OpenBrowser stores local time;
// the two must stay on the same clock.
double PromoSDK::MinutesSinceLastShow() {
  auto last = platform::DateTime::FromBinaryText(Prefs::GetString(PrefKeys::TimeLastShow, PrefKeys::DateCode1970));
  if (!last) {
    Prefs::SetString(PrefKeys::TimeLastShow, PrefKeys::DateCode1970);
    last = platform::DateTime::UnixEpoch();
  }
  const platform::DateTime now = platform::Device::LocalNow();
  return (now - *last).TotalSeconds() / 60.0;
}

// Does nothing before Init, without a page address or without a browser. `location` only labels
// the analytics event, as in "Auto: Open Browser". The display time is written after a successful
// open, and requested openings restart the interval just as automatic ones do.
void PromoSDK::OpenBrowser(std::string location) {
  if (!isInit || PAGE_URL.empty()) return;
  platform::InAppBrowser* browser = bridge.Get();
  if (!browser) return;
  platform::BrowserOptions options;
  options.backButtonText = "Back in Game";
  options.barBackgroundColor = "#C0C0C0";
  options.textColor = "#FFFFFF";
  options.pageTitle.clear();
  options.showAddressAsTitle = false;
  options.showTopBar = true;
  options.zoom = false;
  // An address the link opener refuses shows nothing and counts as no display.
  if (!browser->Open(PAGE_URL, options)) return;
  platform::Analytics::ReportEvent(location + ": Open Browser");
  Prefs::SetString(PrefKeys::TimeLastShow, platform::Device::LocalNow().ToBinaryText());
}

void PromoSDK::OrientForPage() {
  RequestOrientation(portraitOrientation ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
}

void PromoSDK::ChangeOrientationForGame() { RequestOrientation(ScreenOrientation::LandscapeLeft); }

void PromoSDK::ChangeOrientationForBrowser() { OrientForPage(); }

// Losing focus is ignored; on regaining it, a request goes out only if the device is not already
// in the game's orientation.
void PromoSDK::OnApplicationFocus(bool focused) {
  if (focused && platform::Device::Instance().Orientation() != ScreenOrientation::LandscapeLeft)
    ChangeOrientationForGame();
}

void PromoSDK::Reflect(platform::Reflector<PromoSDK>& r) {
  r.Field("needAds", &PromoSDK::needAds)
      .Field("bannerStatus", &PromoSDK::bannerStatus)
      .Field("needShowPage", &PromoSDK::needShowPage)
      .Field("portraitOrientation", &PromoSDK::portraitOrientation)
      .Field("isInit", &PromoSDK::isInit)
      .Field("skipLaunch", &PromoSDK::skipLaunch)
      .Field("minsBetweenShows", &PromoSDK::minsBetweenShows)
      .Field("JSON_URL", &PromoSDK::JSON_URL)
      .Field("PAGE_URL", &PromoSDK::PAGE_URL)
      .Field("suffix", &PromoSDK::suffix)
      .Op("OpenBrowser", &PromoSDK::OpenBrowser)
      .Op("ChangeOrientationForGame", &PromoSDK::ChangeOrientationForGame)
      .Op("ChangeOrientationForBrowser", &PromoSDK::ChangeOrientationForBrowser);
}

}  // namespace game
