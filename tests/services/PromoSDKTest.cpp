/*
 * Runs the promotion component against a local HTTP server and checks when its page opens by
 * itself. A run fetches a JSON document, applies its fields in order, counts the launch, and opens
 * the in-app browser if the display rule allows it. The launch count and the time of the last
 * display live in the preference store, which carries them from one PromoRun to the next within a
 * test. The fixture gives each test its own store and analytics directory, and a server has to be
 * set up before the run that should fetch from it.
 */
#include "services/PromoSDK.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "gameplay/PrefKeys.h"
#include "platform/TestSupport.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/data/JsonDocument.h"
#include "platform/device/Device.h"
#include "platform/device/InAppBrowser.h"
#include "platform/device/RecordingOpener.h"
#include "platform/net/LoopbackServer.h"
#include "platform/settings/Settings.h"
#include "platform/store/DateCode.h"
#include "platform/store/PrefStore.h"

namespace {

namespace Prefs = platform::Prefs;
using game::PrefKeys::CountLaunch;
using game::PrefKeys::TimeLastShow;
using skorrin_test::LoopbackServer;

constexpr const char* Page = "https://example.com/more-games";

// One run of the game: a world with the promotion component and its browser,
// run until the document has been handled.
class PromoRun {
 public:
  // The component keeps static state, so it is reset before the object exists; otherwise an
  // earlier run in the same process would leak into this one.
  PromoRun() {
    game::PromoSDK::ResetForTest();
    GameObjectWithSdk();
  }
  ~PromoRun() {
    // The world goes first, so that no live component is left when the static state is reset.
    world_.Clear();
    game::PromoSDK::ResetForTest();
  }
  /// Frames until the fetch has ended (or a generous limit).
  void RunFetch() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One frame runs before the first check, so that a fetch beginning in that frame is already
    // counted as a running sequence.
    world_.RunFrame(1.0 / 60);
    while (world_.runningSequenceCount() > 0 && std::chrono::steady_clock::now() < until) {
      world_.RunFrame(1.0 / 60);
      // The answer comes from another thread in real time; the pause lets it arrive without
      // spinning through frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  game::PromoSDK& sdk() { return *sdk_; }
  platform::InAppBrowser& browser() { return *browser_; }

 private:
  void GameObjectWithSdk() {
    platform::GameObject& o = world_.CreateObject("PromoSDK");
    browser_ = &o.AddComponent<platform::InAppBrowser>();
    sdk_ = &o.AddComponent<game::PromoSDK>();
  }
  // Owns the object and both components; the two pointers below are valid only until Clear.
  platform::World world_;
  platform::InAppBrowser* browser_ = nullptr;
  game::PromoSDK* sdk_ = nullptr;
};

class PromoSDKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy taken from the environment could divert the requests meant for the loopback server.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(name);
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    platform::Analytics::SetDirectory(dir_.Path());
    // Settings are shared by the process, so the old server address is kept here for TearDown to
    // restore.
    oldServer_ = platform::Settings::Current().Get("content_server");
    platform::Device::Instance().RequestOrientation(platform::ScreenOrientation::LandscapeLeft);
  }
  void TearDown() override {
    (void)platform::Settings::Current().Set("content_server", oldServer_);
    // Analytics and the store let go of the directory here, before the fixture's members, and with
    // them the temporary directory, are destroyed.
    platform::Analytics::SetDirectory({});
    platform::PrefStore::Current().Close();
  }
  // Serves `document` at every address; remembers the request lines.
  std::unique_ptr<LoopbackServer> Serve(std::string document) {
    return ServeResponse(skorrin_test::HttpResponse("200 OK", document));
  }
  // Answers every request with these bytes, then closes the connection.
  std::unique_ptr<LoopbackServer> ServeResponse(std::string response) {
    // The handler runs outside the test's thread and uses the fixture's mutex and request list, so
    // the server must be destroyed before the fixture. Holding it in a local of the test body
    // ensures that. The response is captured by value because the parameter is gone once this
    // function returns.
    auto server = std::make_unique<LoopbackServer>([this, response](skorrin_test::Connection& c) {
      std::string line = c.ReadRequest();
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(line);
      }
      c.Send(response);
    });
    EXPECT_TRUE(server->Listening());
    // Set returns a value that tests false on success, hence EXPECT_FALSE.
    EXPECT_FALSE(platform::Settings::Current().Set("content_server", server->Url("")));
    return server;
  }
  // Mixes the value forms on purpose: show is a bare boolean, skip a number and interval quoted
  // text, so Document(true, 3, 1) yields true, 3 and "1". Without withUrl the address field is
  // left out entirely, not sent empty.
  static std::string Document(bool show, int skip, int interval, bool withUrl = true) {
    std::ostringstream json;
    json << R"({"portrait": false, "bannerStatusAndroid": "true", "needShowPageAndroid": )" << (show ? "true" : "false")
         << R"(, "skipLaunchAndroid": )" << skip << R"(, "minsBetweenShowsAndroid": ")" << interval << '"';
    if (withUrl) json << R"(, "urlAndroid": ")" << Page << '"';
    json << "}";
    return json.str();
  }
  // Gives an empty string when the log does not exist, which is how tests prove that nothing was
  // reported.
  std::string AnalyticsText() const {
    std::ifstream in(dir_ / "analytics.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Declared first and so destroyed last, after the members below it.
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
  testing_support::RecordingOpener opener_;
  std::string oldServer_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

TEST_F(PromoSDKTest, FirstRunWithNoSkipAndNoIntervalOpensThePageAndStoresTheTime) {
  // The loosest limits: this is run 1, which is more than 0 skipped, and the time since 1970 is
  // more than 0 minutes.
  auto server = Serve(Document(true, 0, 0));
  PromoRun run;
  run.RunFetch();
  EXPECT_EQ(Prefs::GetInt(CountLaunch), 1);
  ASSERT_TRUE(run.browser().IsOpen());
  EXPECT_EQ(run.browser().Address(), Page);
  EXPECT_EQ(run.browser().Options().backButtonText, "Back in Game");
  EXPECT_EQ(run.browser().Options().barBackgroundColor, "#C0C0C0");
  EXPECT_EQ(run.browser().Options().textColor, "#FFFFFF");
  EXPECT_FALSE(run.browser().Options().zoom);
  EXPECT_FALSE(run.browser().Options().showAddressAsTitle);
  EXPECT_NE(Prefs::GetString(TimeLastShow), game::PrefKeys::DateCode1970);
  EXPECT_LT(game::PromoSDK::MinutesSinceLastShow(), 1.0);
  EXPECT_NE(AnalyticsText().find("\tAuto: Open Browser\n"), std::string::npos);
  // portrait false: the page keeps the game's landscape orientation once it has loaded.
  EXPECT_EQ(platform::Device::Instance().Orientation(), platform::ScreenOrientation::LandscapeLeft);
  // The request list is filled by the server's handler, so reading it needs the same lock.
  std::lock_guard lock(mutex_);
  ASSERT_EQ(requests_.size(), 1u);
  // rfind with position 0 is a prefix test; the value after v= depends on the time of the request
  // and is left unchecked.
  EXPECT_EQ(requests_[0].rfind("GET /_sdk/json/com.brenvik.vantrel.skorrin.json?v=", 0), 0u) << requests_[0];
}

TEST_F(PromoSDKTest, TheIntervalAndTheSkippedRunsHoldThePageBack) {
  {
    auto server = Serve(Document(true, 0, 1));
    // Only the interval can hold this run back: launch 1 already exceeds 0 skipped, but less than
    // the one minute has passed.
    Prefs::SetString(TimeLastShow, platform::Device::LocalNow().ToBinaryText());  // shown a moment ago
    PromoRun run;
    run.RunFetch();
    EXPECT_FALSE(run.browser().IsOpen());
  }
  {
    auto server = Serve(Document(true, 3, 0));
    PromoRun second;  // runs 1 and 2 were before
    // Written after construction, yet it ends up as 2, so the launch is counted while the frames
    // run. 2 is not more than the 3 skipped.
    Prefs::SetInt(CountLaunch, 1);
    second.RunFetch();
    EXPECT_EQ(Prefs::GetInt(CountLaunch), 2);
    EXPECT_FALSE(second.browser().IsOpen());
  }
  {
    auto server = Serve(Document(true, 3, 0));
    // The run raises this to 4, which is more than 3, and a zero interval leaves nothing else to
    // wait for.
    Prefs::SetInt(CountLaunch, 3);
    PromoRun fourth;
    fourth.RunFetch();
    EXPECT_TRUE(fourth.browser().IsOpen());
  }
}

TEST_F(PromoSDKTest, DisplayRuleNeedsMoreThanTheIntervalAndMoreRunsThanSkipped) {
  struct Case {
    bool show;
    int skip, count, interval;
    double minutes;
    bool due;
  };
  // Both limits are strict. With an interval of 1, exactly 1.0 minutes is too early and 1.01 is
  // due; with 3 skipped, count 3 is too early and 4 is due. A false show wins over everything
  // else.
  const Case cases[] = {
      {true, 0, 1, 0, 1.0, true},   {true, 0, 1, 1, 1.0, false}, {true, 0, 1, 1, 1.01, true},
      {true, 3, 3, 0, 99, false},   {true, 3, 4, 0, 99, true},   {false, 0, 9, 0, 99, false},
      {true, 2, 3, 60, 59.9, false}, {true, 2, 3, 60, 60.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skip << " " << c.count << " " << c.interval << " " << c.minutes);
    EXPECT_EQ(game::PromoSDK::AutoDisplayDue(c.show, c.skip, c.count, c.interval, c.minutes), c.due);
  }
}

TEST_F(PromoSDKTest, WithoutAPageAddressNothingOpensAutomaticallyOrFromTheMenu) {
  auto server = Serve(Document(true, 0, 0, false));
  PromoRun run;
  run.RunFetch();
  // Proves that the document was applied, so the missing address alone keeps the page closed.
  EXPECT_TRUE(run.sdk().needShowPage);
  EXPECT_FALSE(run.browser().IsOpen());
  run.sdk().OpenBrowser("Menu");
  EXPECT_FALSE(run.browser().IsOpen());
  EXPECT_EQ(AnalyticsText(), "");
  // An attempt that opens nothing must not store a display time, or it would delay the next real
  // display.
  EXPECT_EQ(Prefs::GetString(TimeLastShow), game::PrefKeys::DateCode1970);
}

TEST_F(PromoSDKTest, OnlyACompleteSuccessfulAnswerIsApplied) {
  const std::string document = Document(true, 0, 0);
  // A cut transfer: the head promises more than arrives before the connection closes.
  std::string cut = skorrin_test::HttpResponse("200 OK", document);
  // The replaced span is the header name plus the digits of the true size, so only the number
  // changes: a 160-byte document would announce 260. The status stays 200 OK, leaving the short
  // body as the sole sign of failure.
  cut.replace(cut.find("Content-Length: "), std::string("Content-Length: ").size() + std::to_string(document.size()).size(),
              "Content-Length: " + std::to_string(document.size() + 100));
  for (const std::string& response : {skorrin_test::HttpResponse("500 Internal Server Error", document),
                                      skorrin_test::HttpResponse("404 Not Found", document), cut}) {
    SCOPED_TRACE(response.substr(0, response.find('\r')));
    auto server = ServeResponse(response);
    PromoRun run;
    run.RunFetch();
    // Each response carries a document that would set this to true and open the page, so the
    // defaults show that none of it was applied.
    EXPECT_FALSE(run.sdk().needShowPage);
    EXPECT_EQ(run.sdk().PAGE_URL, "");
    EXPECT_FALSE(run.browser().IsOpen());
  }
}

TEST_F(PromoSDKTest, APageAddressTheLinkOpenerRefusesOpensNothingAndCountsNoDisplay) {
  for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "http://-x", "https://a b"}) {
    SCOPED_TRACE(address);
    PromoRun run;
    run.RunFetch();
    // Set after the fetch has ended, so that no document can overwrite the address under test.
    run.sdk().PAGE_URL = address;
    run.sdk().OpenBrowser("Menu");
    EXPECT_FALSE(run.browser().IsOpen());
  }
  // The refusal also has to keep the address from being passed on to the system's link opener.
  EXPECT_FALSE(opener_.Ran());
  EXPECT_EQ(AnalyticsText(), "");
  EXPECT_EQ(Prefs::GetString(TimeLastShow), game::PrefKeys::DateCode1970);
}

TEST_F(PromoSDKTest, AFieldThatDoesNotConvertStopsTheDocumentThere) {
  // The fields after json hold the component's state once the document is applied, and complete is
  // what ApplyDocument should return. Unset fields keep their defaults: portrait true,
  // needShowPage false, an empty address and zeros.
  struct Case {
    const char* json;
    bool portrait, needShowPage;
    const char* url;
    int skip, mins;
    bool complete;
  };
  const Case cases[] = {
      // Booleans as words, numbers as text or numbers; empty values leave the defaults.
      {R"({"portrait":"false","needShowPageAndroid":true,"urlAndroid":"http://a","skipLaunchAndroid":"2","minsBetweenShowsAndroid":5})",
       false, true, "http://a", 2, 5, true},
      {R"({"portrait":"","needShowPageAndroid":"","skipLaunchAndroid":""})", true, false, "", 0, 0, true},
      // "yes" is no boolean: the page address after it is never read.
      {R"({"portrait":false,"needShowPageAndroid":"yes","urlAndroid":"http://a"})", false, false, "", 0, 0, false},
      // 2.5 is no whole number: the interval after it keeps its default.
      {R"({"needShowPageAndroid":true,"urlAndroid":"http://a","skipLaunchAndroid":2.5,"minsBetweenShowsAndroid":9})",
       true, true, "http://a", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new component for each case, since fields a document does not set would otherwise keep the
    // previous case's values.
    PromoRun run;
    // The suffix completes the field names, such as skipLaunch + Android. It is set by hand
    // because no frame runs here and the document is applied directly.
    run.sdk().suffix = "Android";
    platform::JsonDocument document;
    ASSERT_TRUE(document.Parse(c.json));
    EXPECT_EQ(run.sdk().ApplyDocument(document), c.complete);
    EXPECT_EQ(run.sdk().portraitOrientation, c.portrait);
    EXPECT_EQ(run.sdk().needShowPage, c.needShowPage);
    EXPECT_EQ(run.sdk().PAGE_URL, c.url);
    EXPECT_EQ(run.sdk().skipLaunch, c.skip);
    EXPECT_EQ(run.sdk().minsBetweenShows, c.mins);
  }
}

TEST_F(PromoSDKTest, AnUnparsableStoredDateCountsAs1970AndIsRewritten) {
  Prefs::SetString(TimeLastShow, "yesterday");
  // The bound is 50 years in minutes, 26,280,000. Counting from 1970 exceeds it, while any recent
  // date falls far below.
  EXPECT_GT(game::PromoSDK::MinutesSinceLastShow(), 60.0 * 24 * 365 * 50);
  // The query itself repairs the stored text, so reading the elapsed minutes can write to the
  // preferences.
  EXPECT_EQ(Prefs::GetString(TimeLastShow), game::PrefKeys::DateCode1970);
}

TEST_F(PromoSDKTest, NoContentServerFetchesNothingButCountsTheRun) {
  ASSERT_FALSE(platform::Settings::Current().Set("content_server", ""));
  PromoRun run;
  run.RunFetch();
  // Initialisation has to complete without a server too, and the launch still counts towards the
  // skipped runs.
  EXPECT_TRUE(run.sdk().IsInit());
  EXPECT_EQ(run.sdk().JSON_URL, "");
  EXPECT_EQ(Prefs::GetInt(CountLaunch), 1);
  EXPECT_EQ(Prefs::GetString(TimeLastShow), game::PrefKeys::DateCode1970);
}

TEST_F(PromoSDKTest, TheDocumentAddressCarriesTheFileTime) {
  auto utc = platform::DateTime::FromParts(2024, 1, 2, 3, 4, 5, platform::DateTimeKind::Utc);
  ASSERT_TRUE(utc);
  // The version is a file time: 100-nanosecond steps since the start of 1601 in UTC. The given
  // moment is 13,348,638,245 seconds after that, and seven more digits make the steps.
  EXPECT_EQ(game::PromoSDK::DocumentAddress("https://cdn.example", *utc),
            "https://cdn.example/_sdk/json/com.brenvik.vantrel.skorrin.json?v=133486382450000000");
}

}  // namespace
