/*
 * Checks which addresses may be handed to the system's opener and how the opener is started.
 * IsOpenable decides by the text alone, and Open must refuse the same kinds of address before it
 * starts anything. The tests replace the real opener through PATH, with a recording script or with
 * an empty directory, so no browser appears.
 */
#include "platform/device/LinkOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TestSupport.h"
#include "platform/device/RecordingOpener.h"

namespace {

using platform::LinkOpener;
using testing_support::LogCapture;
using testing_support::RecordingOpener;
using testing_support::ScopedEnv;
using testing_support::TempDir;

TEST(LinkOpenerTest, RefusesEverythingButAWellFormedWebAddress) {
  const std::string longAddress = "https://example.com/" + std::string(5 * 1024, 'a');
  const std::string justFits = "https://example.com/" + std::string(LinkOpener::MaxAddressLength - 20, 'a');
  struct Case {
    std::string address;
    bool openable;
  };
  // Besides the scheme, the cases cover a missing or malformed host, a port that is not a number,
  // a leading dash that a program could read as an option, and spaces, control characters and
  // command substitution. The last case gives its length, 22, so the text after the NUL is kept;
  // built without it, the string would end at the NUL and be an openable address.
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
  // Four refused addresses make four warnings, one for each.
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
  // PATH names just an empty directory, so the address passes the check but there is no program to
  // start.
  ScopedEnv path("PATH", empty.Path().string());
  LogCapture log;
  EXPECT_FALSE(LinkOpener::Open("https://example.com/"));
  EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
