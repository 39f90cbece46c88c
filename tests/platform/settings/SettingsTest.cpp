/*
 * Checks how named settings get their values: declared defaults first, then settings.ini in the
 * data directory, then SKORRIN_ environment variables, then NAME=VALUE entries, with a later
 * source overriding an earlier one. The source tests write a file into a temporary directory, set
 * variables through scoped guards, load, and read back with Get. Text that cannot be applied
 * leaves the earlier value standing. Problems in the file or the environment go to the log, while
 * problems in the entries come back to the caller as strings.
 */
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/TestSupport.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {
// Binary mode stores the "\r\n" and the byte-order mark just as a test spells them. The stream
// closes on return, so the text is complete before any settings object reads it.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

Settings GameSettings() {
  Settings settings;
  Settings::DeclareGameSettings(settings);
  return settings;
}

class SettingsSources : public ::testing::Test {
 protected:
  TempDir dir;
  LogCapture log;
  // No SKORRIN_ variable of the machine running the tests leaks in.
  ScopedEnv contentServer{"SKORRIN_CONTENT_SERVER", std::nullopt};
  ScopedEnv network{"SKORRIN_NETWORK", std::nullopt};
  ScopedEnv dataDir{"SKORRIN_DATA_DIR", std::nullopt};
  ScopedEnv quality{"SKORRIN_QUALITY", std::nullopt};
};
}  // namespace

TEST_F(SettingsSources, LaterSourcesWin) {
  // The lines differ in form on purpose: a capitalised name, spaces around the equals sign and a
  // CRLF ending. A carriage return left on "mobile" would fail the list of allowed values and show
  // up as a warning.
  WriteText(dir / "settings.ini",
            "# a comment\n"
            "content_server = http://file.example/\n"
            "Network=mobile\r\n"
            "quality = Low\n");
  struct Case {
    std::optional<std::string> environment;  // SKORRIN_NETWORK
    std::vector<std::string> sets;
    const char* network;
  };
  // Each row starts from the file's "mobile". In the third row the environment turns that into
  // "lan", and the entry then turns it into "none".
  const Case cases[] = {
      {std::nullopt, {}, "mobile"},
      {"lan", {}, "lan"},
      {"lan", {"network=none"}, "none"},
      {std::nullopt, {"NETWORK = none", "network=auto"}, "auto"},  // the last --set wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    // Lives for one iteration, so a row's variable is gone before the next row sets its own. With
    // nullopt the variable stays unset and the file's value shows through.
    ScopedEnv variable("SKORRIN_NETWORK", c.environment);
    Settings settings = GameSettings();
    EXPECT_TRUE(settings.LoadAll(dir.Path(), c.sets).empty());
    EXPECT_EQ(settings.Get("network"), c.network);
    EXPECT_EQ(settings.Get("content_server"), "http://file.example/");
    EXPECT_EQ(settings.Get("QUALITY"), "Low");
    // No source names data_dir here: it reads as the directory that was handed to LoadAll.
    EXPECT_EQ(settings.Get("data_dir"), dir.Path().string());
  }
  EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(SettingsSources, AnEmptyEnvironmentVariableSetsTheEmptyValue) {
  WriteText(dir / "settings.ini", "content_server = http://file.example/\n");
  // Set but empty is not the same as unset: the empty text overrides the file's address, which
  // makes it possible to clear a setting from outside.
  ScopedEnv variable("SKORRIN_CONTENT_SERVER", "");
  Settings settings = GameSettings();
  settings.LoadAll(dir.Path(), {});
  EXPECT_EQ(settings.Get("content_server"), "");
}

TEST_F(SettingsSources, BadFileLinesAreReportedWithTheirNumberAndSkipped) {
  WriteText(dir / "settings.ini",
            "\xEF\xBB\xBF"  // a byte-order mark some editors write
            "content_server = http://a/?x=1\n"
            "this line has no equals sign\n"
            "   = value without a name\n"
            "\n"
            "volume = 11\n"
            "network = wifi\n"
            "data_dir = /elsewhere\n"
            "; network = none\n"
            "quality = High");
  Settings settings = GameSettings();
  // One bad line does not fail the load. The last line has no newline at its end and must still be
  // read.
  EXPECT_TRUE(settings.LoadFile(dir / "settings.ini"));
  // Only the first equals sign separates name from value, so the one inside the address survives.
  EXPECT_EQ(settings.Get("content_server"), "http://a/?x=1");
  EXPECT_EQ(settings.Get("network"), "auto");
  EXPECT_EQ(settings.Get("data_dir"), "");
  EXPECT_EQ(settings.Get("quality"), "High");

  const std::vector<std::string> warnings = log.Warnings();
  ASSERT_EQ(warnings.size(), 5u);
  const char* expected[][2] = {
      {":2: ", "expected 'name = value'"}, {":3: ", "expected 'name = value'"}, {":5: ", "unknown setting 'volume'"},
      {":6: ", "network must be one of auto|lan|mobile|none"}, {":7: ", "data_dir cannot be set in this file"},
  };
  for (size_t i = 0; i < warnings.size(); ++i) {
    EXPECT_NE(warnings[i].find(expected[i][0]), std::string::npos) << warnings[i];
    EXPECT_NE(warnings[i].find(expected[i][1]), std::string::npos) << warnings[i];
    EXPECT_NE(warnings[i].find("skipped"), std::string::npos) << warnings[i];
  }
}

TEST_F(SettingsSources, AMissingFileIsQuiet) {
  Settings settings = GameSettings();
  // False only tells that there was no file. LoadAll does not turn that into an error, so a first
  // run starts on the defaults.
  EXPECT_FALSE(settings.LoadFile(dir / "settings.ini"));
  EXPECT_TRUE(settings.LoadAll(dir.Path(), {}).empty());
  EXPECT_EQ(settings.Get("network"), "auto");
  EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(SettingsSources, ADisallowedEnvironmentValueIsIgnored) {
  ScopedEnv variable("SKORRIN_NETWORK", "wifi");
  Settings settings = GameSettings();
  settings.LoadAll(dir.Path(), {});
  EXPECT_EQ(settings.Get("network"), "auto");
  ASSERT_EQ(log.Warnings().size(), 1u);
  // The warning has to name the variable, because the same setting could also have come from the
  // file or an entry.
  EXPECT_NE(log.Warnings()[0].find("SKORRIN_NETWORK"), std::string::npos) << log.Warnings()[0];
}

TEST(Settings, SetErrorsNameTheProblemAndChangeNothing) {
  struct Case {
    const char* entry;
    const char* error;
  };
  // Names match in any case but values do not, so "LAN" is refused where "lan" is allowed. An
  // empty value is refused too, since it is not in the list.
  const Case cases[] = {
      {"network", "expects NAME=VALUE"},
      {"=lan", "expects NAME=VALUE"},
      {"volume=11", "unknown setting 'volume'"},
      {"network=LAN", "network must be one of auto|lan|mobile|none, not 'LAN'"},
      {"network=", "must be one of"},
  };
  for (const Case& c : cases) {
    Settings settings = GameSettings();
    // Apply returns nullopt on success and otherwise the message to show.
    const std::optional<std::string> error = settings.Apply(c.entry);
    ASSERT_TRUE(error.has_value()) << c.entry;
    EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    EXPECT_EQ(settings.Get("network"), "auto");
  }
  Settings settings = GameSettings();
  EXPECT_EQ(settings.Apply("content_server=http://x/?a=b"), std::nullopt);
  EXPECT_EQ(settings.Get("content_server"), "http://x/?a=b");

  TempDir dir;
  // The bad entry sits in the middle to show that loading goes on after it: one error comes back,
  // and quality=Low is still applied.
  const std::vector<std::string> errors = settings.LoadAll(dir.Path(), {"network=lan", "bogus", "quality=Low"});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bogus"), std::string::npos);
  EXPECT_EQ(settings.Get("network"), "lan");
  EXPECT_EQ(settings.Get("quality"), "Low");
}

TEST(Settings, AnUndeclaredNameReadsEmptyAndIsLoggedOnce) {
  // "Once" is per process: a fresh name for every run of the test.
  static int run = 0;
  const std::string name = "settings_test_undeclared_" + std::to_string(run++);
  LogCapture log;
  Settings settings = GameSettings();
  EXPECT_EQ(settings.Get(name), "");
  EXPECT_EQ(settings.Get(name), "");
  EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST(Settings, HelpTextListsEverySetting) {
  Settings settings = GameSettings();
  settings.Declare("test_extra", "7", "A setting declared by a test.");
  const std::string help = settings.HelpText();
  for (const char* line : {"content_server", "network", "default \"auto\", one of auto|lan|mobile|none", "data_dir",
                           "host", "default \"none\", one of none|standin", "log_level", "quality", "test_extra", "default \"7\". A setting declared by a test."})
    EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
  EXPECT_LT(help.find("content_server"), help.find("network")) << "declaration order";
  // Six game settings plus test_extra make seven lines, and the heading makes eight. Declaring
  // another game setting changes this number.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 8) << "a heading and one line per setting";
}

TEST(Settings, DataDirectoryComesFromFlagThenSetThenEnvironmentThenXdg) {
  struct Case {
    const char* flag;
    std::vector<std::string> sets;
    std::optional<std::string> environment;  // SKORRIN_DATA_DIR
    const char* expected;
  };
  // The last data_dir entry wins, and unrelated or malformed entries are passed over without
  // stopping the search. An empty data_dir entry still counts as found: it hides "/env" and leads
  // to the XDG default.
  const Case cases[] = {
      {"/flag", {"data_dir=/set"}, "/env", "/flag"},
      {"", {"data_dir=/first", "DATA_DIR = /set"}, "/env", "/set"},
      {"", {"network=lan", "malformed"}, "/env", "/env"},
      {"", {}, std::nullopt, "/xdg/skorrin"},
      {"", {"data_dir="}, "/env", "/xdg/skorrin"},  // empty means the default
      {"", {}, "", "/xdg/skorrin"},
  };
  ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
  for (const Case& c : cases) {
    ScopedEnv environment("SKORRIN_DATA_DIR", c.environment);
    EXPECT_EQ(Settings::ResolveDataDirectory(c.flag, c.sets), fs::path(c.expected)) << c.expected;
  }
}

TEST(Settings, DeclaringAgainReplacesTheDefinition) {
  Settings settings;
  settings.Declare("Mode", "a", "first");
  ASSERT_EQ(settings.Set("mode", "b"), std::nullopt);
  // The name matches in any case, so this replaces "Mode" instead of adding a setting. The value
  // "b" set before is dropped along with the old definition, and the new list then refuses it.
  settings.Declare(SettingDef{.name = "MODE", .defaultValue = "c", .description = "second", .allowed = {"c", "d"}});
  EXPECT_EQ(settings.Get("mode"), "c");
  EXPECT_TRUE(settings.Set("mode", "b").has_value());
  const std::string help = settings.HelpText();
  // One heading and one setting: a second line for the old spelling would make it three.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 2);
}
