/*
 * Checks a browser component that shows pages through the system's own browser. Open starts the
 * external opener and raises "finished" at once; the page then counts as open until focus returns
 * to the game or Back is pressed, and either one raises "closed". The focus events travel from the
 * device through a FocusRouter, which tells components first and then flushes the store. The last
 * test depends on that order.
 */
#include "platform/device/InAppBrowser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/FocusRouter.h"
#include "platform/device/RecordingOpener.h"
#include "platform/store/PrefStore.h"

namespace {

using namespace platform;
using testing_support::LogCapture;
using testing_support::RecordingOpener;
using testing_support::TempDir;

// Stores a key when the game loses focus, as a component saving on pause would.
class SavesOnFocusLoss : public Component {
  SKORRIN_COMPONENT(SavesOnFocusLoss)
 public:
  PrefStore* store = nullptr;
  // The focus values in the order they arrived, so a test can check both their number and their
  // sequence.
  std::vector<bool> heard;
  void OnApplicationFocus(bool focused) override {
    heard.push_back(focused);
    if (!focused) store->SetInt("SavedOnPause", 1);
  }
};

struct InAppBrowserTest : ::testing::Test {
  RecordingOpener opener;
  // The device and the store outlive the world whose router listens to them.
  Device device;
  TempDir dir;
  PrefStore store;
  World world;
  InAppBrowser* browser = nullptr;
  std::vector<std::string> events;

  void SetUp() override {
    ASSERT_TRUE(store.Open(dir / "prefs.db"));
    world.AddSystem(std::make_unique<FocusRouter>(world, device, store));
    browser = &world.CreateObject("Browser").AddComponent<InAppBrowser>();
    // The three events write to one list, so the tests can check their order relative to each
    // other.
    browser->FinishedLoading().Add([this] { events.push_back("finished"); });
    browser->Closed().Add([this] { events.push_back("closed"); });
    browser->BackButton().Add([this] { events.push_back("back"); });
    world.RunFrame(1.0 / 60);
  }
};

TEST_F(InAppBrowserTest, OpensThroughTheSystemBrowserAndClosesWhenFocusReturns) {
  BrowserOptions options;
  options.backButtonText = "Back in Game";
  options.barBackgroundColor = "#C0C0C0";
  options.zoom = false;
  ASSERT_TRUE(browser->Open("https://example.com/games", options));
  EXPECT_EQ(events, std::vector<std::string>{"finished"});
  EXPECT_TRUE(browser->IsOpen());
  EXPECT_EQ(browser->Options().backButtonText, "Back in Game");
  // The options stay with the component: the opener receives the address and nothing else.
  EXPECT_EQ(opener.WaitForArguments(), std::vector<std::string>{"https://example.com/games"});

  // Losing focus is the normal result of opening a page, so it must not close it. The return of
  // focus is what ends it.
  device.SetFocus(false);  // the system browser comes to the front
  EXPECT_TRUE(browser->IsOpen());
  device.SetFocus(true);
  EXPECT_EQ(events, (std::vector<std::string>{"finished", "closed"}));
  EXPECT_FALSE(browser->IsOpen());
  device.SetFocus(false);
  device.SetFocus(true);  // focus coming back with no page open raises nothing
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(InAppBrowserTest, BackButtonRaisesBackThenClosed) {
  browser->PressBack();  // nothing open: nothing raised
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(browser->Open("https://example.com/"));
  browser->PressBack();
  EXPECT_EQ(events, (std::vector<std::string>{"finished", "back", "closed"}));
  // The opener runs as a separate process; waiting for its record lets it finish before the
  // fixture is torn down.
  EXPECT_TRUE(opener.WaitForArguments().has_value());
}

TEST_F(InAppBrowserTest, RefusedAddressRaisesNothing) {
  LogCapture log;
  EXPECT_FALSE(browser->Open("javascript:alert(1)"));
  EXPECT_FALSE(browser->Open(""));
  EXPECT_FALSE(browser->IsOpen());
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(opener.Ran());
}

TEST_F(InAppBrowserTest, FocusLossReachesComponentsThenFlushesTheStore) {
  auto& saver = world.CreateObject("Saver").AddComponent<SavesOnFocusLoss>();
  saver.store = &store;
  // This write is pending before focus is lost, and the component adds a second one during the
  // loss. A flush that ran before the components were told would leave SavedOnPause pending.
  store.SetInt("PlayerMoney", 700);
  device.SetFocus(false);
  EXPECT_EQ(saver.heard, std::vector<bool>{false});
  EXPECT_EQ(store.PendingWrites(), 0u) << "the key the component stored on focus loss is written too";

  // A second store opened on the same file shows that both values reached the disk and are not
  // just held in memory.
  PrefStore reader;
  ASSERT_TRUE(reader.Open(dir / "prefs.db"));
  EXPECT_EQ(reader.GetInt("PlayerMoney"), 700);
  EXPECT_EQ(reader.GetInt("SavedOnPause"), 1);
  reader.Close();

  device.SetFocus(true);
  EXPECT_EQ(saver.heard, (std::vector<bool>{false, true}));
}

}  // namespace
