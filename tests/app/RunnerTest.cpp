// Runs the real binary headless, as players' scripts and CI do.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/TestSupport.h"

namespace {

struct Outcome {
  int code = -1;
  std::string out;  // stdout and stderr
};

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

Outcome RunGame(const std::string& args, const std::string& environment = "") {
  Outcome outcome;
  // No display: the windowed paths render offscreen, as in CI.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null " + environment + " " +
                        std::string(SKORRIN_BINARY) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, n);
  int status = ::pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

struct RunnerTest : ::testing::Test {
  testing_support::TempDir dir;
  std::string Headless(const std::string& rest) {
    return "--headless --data-dir " + Quote(dir.Path().string()) + " " + rest;
  }
};

TEST_F(RunnerTest, StoredValueSurvivesTheNextRun) {
  Outcome first = RunGame(Headless("-c " + Quote("pref set A int 3; pref get A")));
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.out, "ok\n3\n");
  Outcome second = RunGame(Headless("-c " + Quote("pref get A")));
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.out, "3\n");
}

TEST_F(RunnerTest, ExitCodesTellSuccessFailureAndBadUsage) {
  {
    std::ofstream script(dir.Path() / "script.skc");
    script << "# a script\necho from file\nexpect pref Missing == missing\n";
  }
  Outcome ok = RunGame(Headless("--exec " + Quote((dir.Path() / "script.skc").string()) + " -c 'echo then'"));
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.out, "from file\nok\nthen\n");

  // A failing command does not stop the script; every failure is reported.
  Outcome failed = RunGame(Headless("-c " + Quote("nonsense; echo still here; expect scene Menu")));
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(failed.out, "error: unknown command nonsense (try help)\nstill here\nFAIL: expected Menu, got none\n");

  EXPECT_EQ(RunGame(Headless("--exec " + Quote((dir.Path() / "absent.skc").string()))).code, 1);
  EXPECT_EQ(RunGame(Headless("--dt zero")).code, 2);
  EXPECT_EQ(RunGame(Headless("--frobnicate")).code, 2);
  EXPECT_EQ(RunGame(Headless("--set colour=blue")).code, 2);
  EXPECT_EQ(RunGame(Headless("--set network=satellite")).code, 2);
}

TEST_F(RunnerTest, HelpListsFlagsAndSettingsAndABadSettingsLineIsSkipped) {
  Outcome help = RunGame("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* word : {"--headless", "--data-dir", "--exec", "content_server", "network", "data_dir", "quality"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  {
    std::ofstream ini(dir.Path() / "settings.ini");
    ini << "this line has no equals sign\nnetwork = lan\n";
  }
  Outcome run = RunGame(Headless("-c 'echo fine'"));
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("settings.ini"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("fine\n"), std::string::npos);
}

TEST_F(RunnerTest, WithNoDisplayTheGameRendersOffscreenAndWritesAScreenshot) {
  std::string png = (dir.Path() / "range.png").string();
  // The GL driver keeps allocations for the process's life; only this run skips the leak check.
  Outcome shot = RunGame("--data-dir " + Quote(dir.Path().string()) + " -c 'load Range; move 0 1; wait 0.5' --screenshot " +
                         Quote(png) + " --frames 3",
                         "ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(shot.code, 0) << shot.out;
  std::ifstream file(png, std::ios::binary);
  char magic[8] = {};
  file.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
