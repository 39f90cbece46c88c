#include "platform/device/LinkOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/TestSupport.h"

namespace {

using platform::LinkOpener;
using testing_support::LogCapture;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Puts a stand-in `xdg-open` first on PATH that writes its argument count and
// each argument (NUL-terminated) to a record file, then renames it into place.
class RecordingOpener {
 public:
  RecordingOpener() {
    const std::filesystem::path script = dir_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "out='" << (dir_ / "record").string() << "'\n"
                          << "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                          << "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.tmp\"; done\n"
                          << "mv \"$out.tmp\" \"$out\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    path_.emplace("PATH", dir_.Path().string() + ":" + (old ? old : "/usr/bin:/bin"));
  }

  bool Ran() const { return std::filesystem::exists(dir_ / "record"); }

  /// The recorded arguments, waiting for the stand-in to finish (far longer than it needs).
  std::optional<std::vector<std::string>> WaitForArguments() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Ran()) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(dir_ / "record", std::ios::binary);
    std::string count;
    std::getline(in, count);
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(in, argument, '\0')) arguments.push_back(argument);
    EXPECT_EQ(count, std::to_string(arguments.size()));
    return arguments;
  }

 private:
  TempDir dir_;
  std::optional<ScopedEnv> path_;
};

TEST(LinkOpenerTest, RefusesEverythingButAWellFormedWebAddress) {
  const std::string longAddress = "https://example.com/" + std::string(5 * 1024, 'a');
  const std::string justFits = "https://example.com/" + std::string(LinkOpener::MaxAddressLength - 20, 'a');
  struct Case {
    std::string address;
    bool openable;
  };
  const std::vector<Case> cases = {
      {"https://example.com/games?from=skorrin#top", true},
      {"HTTP://Example.com:8080/", true},
      {"http://[::1]:80/page", true},
      {"https://user@example.com/", true},
      {justFits, true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<b>x</b>", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"ftp://example.com/", false},
      {"-https://example.com/", false},
      {"--help", false},
      {"https://-oProxyCommand=x/", false},
      {"https://example.com/\x01", false},
      {"https://example.com/\n", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/a b", false},
      {"https://example.com/$(reboot)", false},
      {"$(touch x)", false},
      {"https://example.com/`id`", false},
      {longAddress, false},
      {justFits + "a", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com:80x/", false},
      {"https://[::1/", false},
      {"", false},
      {std::string("https://example.com/\0x", 22), false},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkOpener::IsOpenable(c.address), c.openable) << c.address.substr(0, 60);
}

TEST(LinkOpenerTest, RefusedAddressesNeverStartTheOpener) {
  RecordingOpener opener;
  LogCapture log;
  for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "-https://example.com/",
                              "https://example.com/$(reboot)"})
    EXPECT_FALSE(LinkOpener::Open(address)) << address;
  EXPECT_EQ(log.Warnings().size(), 4u);
  // Refusal happens before anything is started, so there is nothing to wait for.
  EXPECT_FALSE(opener.Ran());
}

TEST(LinkOpenerTest, OpensWithTheAddressAsTheOneArgumentNoShellInBetween) {
  RecordingOpener opener;
  // Characters a shell would act on reach the opener literally.
  const std::string openable = "https://example.com/p?a=1&b='x';$HOME";
  ASSERT_TRUE(LinkOpener::Open(openable));
  const auto arguments = opener.WaitForArguments();
  ASSERT_TRUE(arguments.has_value()) << "the stand-in opener never ran";
  EXPECT_EQ(*arguments, std::vector<std::string>{openable});
}

TEST(LinkOpenerTest, MissingOpenerReportsNotOpened) {
  TempDir empty;
  ScopedEnv path("PATH", empty.Path().string());
  LogCapture log;
  EXPECT_FALSE(LinkOpener::Open("https://example.com/"));
  EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
