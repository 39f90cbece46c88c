/*
 * Drives event logging through its public calls and then reads back what landed on disk. The
 * fixture points the logger at a temporary directory, a test reports events, and the helpers split
 * the log into lines and strip the time stamp so that the event text can be compared exactly. The
 * directory is set through a free function and not on a fixture object, so it has to be set before
 * a test reports and cleared afterwards.
 */
#include "platform/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/TestSupport.h"

namespace {

namespace Analytics = platform::Analytics;
using testing_support::LogCapture;
using testing_support::TempDir;

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ", a tab, then the event; gives the event, or nothing.
std::optional<std::string> EventOf(const std::string& line) {
  // In this pattern 'd' stands for a digit and any other character for itself; it is 25 characters
  // long with the tab, so the event starts at index 25.
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.dddZ\t";
  if (line.size() < shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return std::nullopt;
  }
  return line.substr(shape.size());
}

struct AnalyticsTest : ::testing::Test {
  TempDir dir;
  LogCapture log;
  void SetUp() override { Analytics::SetDirectory(dir.Path()); }
  void TearDown() override { Analytics::SetDirectory({}); }
};

TEST_F(AnalyticsTest, AppendsOneStampedLinePerEvent) {
  EXPECT_TRUE(Analytics::ReportEvent("Auto: Open Browser"));
  EXPECT_TRUE(Analytics::ReportEvent("Menu: Open Browser"));
  const std::vector<std::string> lines = LinesOf(dir / "analytics.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(EventOf(lines[0]), "Auto: Open Browser") << lines[0];
  EXPECT_EQ(EventOf(lines[1]), "Menu: Open Browser") << lines[1];
  EXPECT_EQ(testing_support::ModeOf(dir / "analytics.log"), 0600);
}

TEST_F(AnalyticsTest, NamesStayOnOneLineAndEmptyOnesAreDropped) {
  EXPECT_FALSE(Analytics::ReportEvent(""));
  EXPECT_FALSE(Analytics::ReportEvent(" \n\t"));
  EXPECT_TRUE(Analytics::ReportEvent("two\nlines\tand\x01more"));
  EXPECT_TRUE(Analytics::ReportEvent(std::string(5000, 'e')));
  const std::vector<std::string> lines = LinesOf(dir / "analytics.log");
  ASSERT_EQ(lines.size(), 2u);
  // Newline, tab and the control character turn into one space each. The escape ends at \x01
  // because 'm' is not a hex digit.
  EXPECT_EQ(EventOf(lines[0]), "two lines and more");
  EXPECT_EQ(EventOf(lines[1]), std::string(Analytics::MaxEventNameLength, 'e'));
}

TEST_F(AnalyticsTest, LargeLogMovesAsideAndUnwritableDirectoryNeverFails) {
  {
    std::ofstream big(dir / "analytics.log");
    big << std::string(Analytics::MaxFileBytes + 1, 'x');
  }
  EXPECT_TRUE(Analytics::ReportEvent("after"));
  // The big file holds no newline, so this count alone could not tell a move from an append; the
  // check for analytics.log.1 does.
  EXPECT_EQ(LinesOf(dir / "analytics.log").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir / "analytics.log.1"));

  Analytics::SetDirectory(dir / "missing" / "deeper");
  EXPECT_FALSE(Analytics::ReportEvent("lost"));
  EXPECT_FALSE(Analytics::ReportEvent("lost again"));
  EXPECT_LE(log.Warnings().size(), 1u) << "logged once per run";
}

}  // namespace
