#pragma once
// The cross-promotion page. At every run the component counts the run
// ("CountLaunch") and fetches this application's small JSON document from the
// publisher's content server, once; the document says whether the page may
// open by itself, where it is, after how many runs and how often. The page
// shows in the in-app browser; the menu has a button that opens it too. The
// game stays in landscape-left; the page may turn the screen to portrait.
//
// One per run: created with the menu scene and kept across loads; later
// copies remove themselves. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/data/JsonDocument.h"

namespace platform {
class InAppBrowser;
class DateTime;
}  // namespace platform

namespace game {

class PromoSDK : public platform::Component {
  SKORRIN_COMPONENT(PromoSDK)
 public:
  static inline platform::Ref<PromoSDK> _instance;

  std::shared_ptr<platform::JsonDocument> jsonArray;  // the parsed document
  platform::Ref<platform::InAppBrowser> bridge;
  bool needAds = true;
  bool bannerStatus = true;
  bool needShowPage = false;
  bool portraitOrientation = true;
  bool isInit = false;
  int skipLaunch = 0;
  int minsBetweenShows = 0;
  std::string JSON_URL;
  std::string PAGE_URL;
  std::string suffix;

  bool NeedShowPage() const { return needShowPage; }
  bool IsInit() const { return isInit; }
  bool NeedAds() const { return needAds; }

  void OnCreate() override;
  void OnStart() override { Init(); }
  void OnApplicationFocus(bool focused) override;

  void Init();
  void OpenBrowser(std::string location);
  void ChangeOrientationForGame();
  void ChangeOrientationForBrowser();

  /// The document's address for a content server and a universal time.
  static std::string DocumentAddress(std::string_view contentServer, const platform::DateTime& universalNow);
  /// Applies the document's fields in table order. False when a value does
  /// not convert: the fields before it keep their new values, the rest are
  /// skipped (and so is the automatic display).
  bool ApplyDocument(const platform::JsonDocument& document);
  /// The automatic display rule: allowed, past the skipped runs, and more
  /// than the interval since the last display.
  static bool AutoDisplayDue(bool needShowPage, int skipLaunch, int countLaunch, int minsBetweenShows,
                             double minutesSinceLastShow);
  /// Minutes from the stored "TimeLastShow" to now (local time); an
  /// unparsable stored value counts as 1970 and is rewritten.
  static double MinutesSinceLastShow();

  /// Tests only: forgets the instance of an earlier world.
  static void ResetForTest() { _instance = nullptr; }

  static void Reflect(platform::Reflector<PromoSDK>& r);

 private:
  platform::Sequence FetchDocument();
  void OrientForPage();
};

}  // namespace game
