// The player's diagnostics, from the real binary: the crash trace, the log file
// and its rotation, the version, and the start without CJK fonts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/TestSupport.h"

// Runs the built game as a child process and judges it from outside: by its exit status, its
// captured output and the files it leaves in a temporary data directory. ExitCode chains Start and
// Finish for runs that end by themselves, while the crash test calls the two separately so that it
// can signal the child in between. The output file is truncated at every start, so a test has to
// read it before its next run.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing log fails the caller's text
// search instead of throwing.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `status` is the raw value from waitpid and has to be decoded with the WIF macros.
struct Child {
  pid_t pid = -1;
  int status = 0;
};

// Starts the game with `args` (no display, no sound), its output into `output`.
Child Start(std::vector<std::string> args, const fs::path& output, std::vector<std::string> extraEnv = {}) {
  std::vector<std::string> env = {"ALSOFT_DRIVERS=null"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  args.insert(args.begin(), SKORRIN_BINARY);
  // These pointers lead into the strings of `args` and `env`, so neither vector may change from
  // here until the spawn.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open above: stderr copies whatever stdout is at that moment, which puts both
  // streams in one file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  Child child;
  if (posix_spawn(&child.pid, SKORRIN_BINARY, &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

int Finish(Child& child) {
  ::waitpid(child.pid, &child.status, 0);
  return child.status;
}

int ExitCode(std::vector<std::string> args, const fs::path& output, std::vector<std::string> extraEnv = {}) {
  Child child = Start(std::move(args), output, std::move(extraEnv));
  const int status = Finish(child);
  // A run killed by a signal gives -1, which no real exit code (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct DiagnosticsTest : ::testing::Test {
  testing_support::TempDir dir;
  fs::path data() const { return dir / "data"; }
  fs::path output() const { return dir / "output.txt"; }
};

TEST_F(DiagnosticsTest, ACrashWritesANamedStackTraceToTheLogAndStillDiesOfItsSignal) {
  Child child = Start({"--headless", "--data-dir", data().string(), "-c", "wait 100000"}, output());
  ASSERT_GT(child.pid, 0);
  // Until the run is under way: the log file exists once the start-up is done.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(data() / "skorrin.log") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The log file appears before the main loop is certain to run; the extra time lets the signal
  // land inside it, so that RunHeadless is on the stack.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child.pid, SIGSEGV);
  const int status = Finish(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << ReadAll(output());
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  const std::string log = ReadAll(data() / "skorrin.log");
  EXPECT_NE(log.find("skorrin crashed: Segmentation fault"), std::string::npos) << log;
  // The frames are named: the headless runner's loop is somewhere below the fault.
  EXPECT_NE(log.find("RunHeadless"), std::string::npos) << log;
  EXPECT_NE(ReadAll(output()).find("RunHeadless"), std::string::npos) << "the trace goes to standard error too";
}

TEST_F(DiagnosticsTest, TheLogKeepsTheLastRunsAndItsLevelIsASetting) {
  // Five runs would leave skorrin.log and four numbered files if none were dropped, so
  // skorrin.4.log is the first name that must be missing.
  for (int run = 1; run <= 5; ++run)
    ASSERT_EQ(ExitCode({"--headless", "--data-dir", data().string(), "--set", "log_level=debug", "-c",
                        "echo run" + std::to_string(run)},
                       output()),
              0)
        << ReadAll(output());
  EXPECT_TRUE(fs::exists(data() / "skorrin.log"));
  EXPECT_TRUE(fs::exists(data() / "skorrin.3.log"));
  EXPECT_FALSE(fs::exists(data() / "skorrin.4.log")) << "only the last runs are kept";
  EXPECT_EQ(fs::status(data() / "skorrin.log").permissions() & fs::perms::others_read, fs::perms::none);

  EXPECT_EQ(ExitCode({"--headless", "--data-dir", data().string(), "--set", "log_level=loud"}, output()), 2);
  EXPECT_NE(ReadAll(output()).find("log_level must be one of"), std::string::npos) << ReadAll(output());
}

TEST_F(DiagnosticsTest, TheVersionIsTheOneTheMetainfoReleases) {
  ASSERT_EQ(ExitCode({"--version"}, output()), 0);
  const std::string version = ReadAll(output());
  ASSERT_EQ(version.rfind("skorrin ", 0), 0u) << version;
  // The prefix is 8 characters long: in "skorrin 1.2.3\n" the newline is at 13, and 13 - 8 gives
  // the 5 characters of the number.
  const std::string number = version.substr(8, version.find('\n') - 8);
  const std::string metainfo =
      ReadAll(fs::path(SKORRIN_SOURCE_DIR) / "data/desktop/com.brenvik.vantrel.skorrin.metainfo.xml");
  // The closing quote is part of the search, so 1.2 does not match a release 1.2.3.
  EXPECT_NE(metainfo.find("<release version=\"" + number + "\""), std::string::npos) << number;
}

TEST_F(DiagnosticsTest, WithoutACjkFontTheFirstStartIsInEnglishAndSaysWhy) {
  // A font set with only the Latin and Cyrillic font.
  const fs::path conf = dir / "fonts.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game starts.
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>"
                      << "/usr/share/fonts/truetype/dejavu</dir><cachedir>" << (dir / "fc-cache").string()
                      << "</cachedir></fontconfig>\n";
  // Both expects are checked inside the game; a failed one shows here as a non-zero exit code.
  ASSERT_EQ(ExitCode({"--headless", "--data-dir", data().string(), "-c",
                      "load MenuScene; expect text StartText == \"Start game\"; expect pref Language == 7"},
                     output(), {"FONTCONFIG_FILE=" + conf.string()}),
            0)
      << ReadAll(output());
  EXPECT_NE(ReadAll(output()).find("no font for Chinese text is installed"), std::string::npos) << ReadAll(output());
}

}  // namespace
