// Runs the real binary headless, as players' scripts and CI do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "platform/TestSupport.h"

namespace {

// `code` stays -1 when the process could not be started or did not exit normally, so a crash
// matches none of the exit codes the tests expect.
struct Outcome {
  int code = -1;
  std::string out;  // stdout and stderr
};

// Makes one shell word of the text. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'. Without this the shell would take the semicolons between
// game commands as its own.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Both parameters enter the shell line as they are, so callers quote paths and command lists
// themselves. `environment` holds NAME=value pairs for `env`.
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
  // Reading to the end of the output comes first: a child with a full pipe would block while
  // pclose waited for it to exit.
  int status = ::pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// Windowed runs under the sanitizers: the GL driver's few allocations for the
// life of the process are suppressed, every other leak still fails the run.
std::string LeakCheck() { return "LSAN_OPTIONS=suppressions=" + std::string(SKORRIN_SOURCE_DIR) + "/tests/lsan.supp"; }

// The framework builds a new fixture for each test, so stored values carry over between the runs
// of one test but not from one test to another.
struct RunnerTest : ::testing::Test {
  testing_support::TempDir dir;
  std::string Headless(const std::string& rest) {
    return "--headless --data-dir " + Quote(dir.Path().string()) + " " + rest;
  }
};

// The two runs are separate processes sharing only the data directory, so the second 3 has to come
// from disk.
TEST_F(RunnerTest, StoredValueSurvivesTheNextRun) {
  Outcome first = RunGame(Headless("-c " + Quote("pref set A int 3; pref get A")));
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.out, "ok\n3\n");
  Outcome second = RunGame(Headless("-c " + Quote("pref get A")));
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.out, "3\n");
}

// The codes are 0 for success, 1 when a command fails or the script is absent, and 2 for an
// unknown flag or setting or a bad value.
TEST_F(RunnerTest, ExitCodesTellSuccessFailureAndBadUsage) {
  {
    std::ofstream script(dir.Path() / "script.skc");
    script << "# a script\necho from file\nexpect pref Missing == missing\n";
  }
  // The expected output also fixes the order: the script file runs before the `-c` commands, and
  // its comment line prints nothing.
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

// Damage to the store file: the next run starts anyway with a fresh store and
// keeps the damaged file aside, and the run after it reads what it wrote.
TEST_F(RunnerTest, ADamagedStoreFileIsMovedAsideAndTheGameStarts) {
  namespace fs = std::filesystem;
  // `damage` changes the bytes in place and keeps their number, so the file is corrupt but not cut
  // short.
  struct Case {
    const char* name;
    std::function<void(std::string& bytes)> damage;
  };
  const Case cases[] = {
      // Random bytes of every page, its first byte (the page kind) among them.
      {"random bytes of every page",
       [](std::string& bytes) {
         // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
         std::mt19937 random(1223);
         const size_t page = 4096;
         for (size_t start = 0; start < bytes.size(); start += page) {
           const size_t end = std::min(bytes.size(), start + page);
           // The first page of an SQLite file opens with a 100-byte header, so its page kind is at
           // byte 100; other pages have it at their first byte. XOR with a non-zero value is sure
           // to change the byte.
           bytes[start == 0 ? 100 : start] ^= 0x5A;
           for (int i = 0; i < 16; ++i)
             bytes[std::uniform_int_distribution<size_t>(start, end - 1)(random)] ^=
                 static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
         }
       }},
      {"the header", [](std::string& bytes) { bytes[3] ^= 0x20; bytes[16] ^= 0x7F; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own directory, so a file moved aside in one is not counted in the next.
    testing_support::TempDir data;
    auto run = [&](const std::string& commands) {
      return RunGame("--headless --data-dir " + Quote(data.Path().string()) + " -c " + Quote(commands));
    };
    // Enough keys for several pages.
    std::string fill;
    // Key7, for example, gets forty letters h. The values alone come to 300 * 40 = 12000 bytes,
    // more than two pages of 4096.
    for (int i = 0; i < 300; ++i) fill += "pref set Key" + std::to_string(i) + " text " + std::string(40, 'a' + i % 26) + "; ";
    ASSERT_EQ(run(fill).code, 0);
    const fs::path file = data.Path() / "prefs.sqlite";
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      bytes = text.str();
    }
    // Checks that the store went past two pages, so the damage is not confined to the first ones.
    ASSERT_GT(bytes.size(), 8192u);
    c.damage(bytes);
    // The temporary stream closes at the end of this statement, so the damaged bytes are written
    // out before the next run opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    // Key7 may be lost with the old store; asking for it must still leave the exit code at 0, and
    // its value is not checked.
    Outcome damaged = run("pref set Fresh int 5; pref get Key7");
    EXPECT_EQ(damaged.code, 0) << damaged.out;
    EXPECT_NE(damaged.out.find("moved it to"), std::string::npos) << damaged.out;
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(data.Path()))
      aside += entry.path().filename().string().starts_with("prefs.sqlite.corrupt-") ? 1 : 0;
    EXPECT_GE(aside, 1);

    // A third process shows that the replacement store was really saved and opens normally.
    Outcome next = run("pref get Fresh");
    EXPECT_EQ(next.code, 0);
    EXPECT_EQ(next.out, "5\n");
  }
}

// A file in the place of settings.ini or a script is read only when it is a
// regular file of at most 1 MiB: a FIFO would block the start, a device would
// never end. The run says why and goes on (settings) or fails (a script).
TEST_F(RunnerTest, OnlyBoundedRegularFilesAreReadAsSettingsOrScripts) {
  namespace fs = std::filesystem;
  // A hang would be the fault: every run is bounded.
  const std::string bounded = "timeout -s KILL 30";
  const fs::path fifo = dir.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir.Path() / "big.skc";
  std::ofstream(big) << std::string(1024 * 1024 + 1, '#');
  const fs::path folder = dir.Path() / "folder.skc";
  fs::create_directory(folder);

  struct Case {
    const char* name;
    fs::path script;
    const char* why;
  };
  const Case scripts[] = {{"a directory", folder, "is a directory"},
                          {"a FIFO", fifo, "is not a regular file"},
                          {"a device", "/dev/zero", "is not a regular file"},
                          {"a file over the bound", big, "is larger than 1048576 bytes"}};
  for (const Case& c : scripts) {
    SCOPED_TRACE(c.name);
    Outcome run = RunGame(Headless("--exec " + Quote(c.script.string())), bounded);
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("error: cannot read " + c.script.string() + ": " + c.why), std::string::npos) << run.out;
  }

  for (const fs::path& target : {fifo, fs::path("/dev/zero")}) {
    SCOPED_TRACE(target);
    testing_support::TempDir data;
    fs::create_symlink(target, data.Path() / "settings.ini");
    Outcome run = RunGame("--headless --data-dir " + Quote(data.Path().string()) + " -c 'echo started'", bounded);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("settings.ini: is not a regular file; the file is ignored"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("started\n"), std::string::npos);
  }
}

// A console number is finite and fits its field: NaN or an infinity would make
// a player who never dies or a position nothing can reach.
TEST_F(RunnerTest, NonFiniteConsoleNumbersAreRefused) {
  Outcome run = RunGame(Headless("-c " + Quote("load Range; damage player nan; damage player inf; damage player 1e39; "
                                             "expect get player:DamageManager.isDead == false; damage player 1e9; frames 2; "
                                             "expect get player:DamageManager.isDead == true")));
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_EQ(run.out,
            "ok\nerror: not a finite number: nan\nerror: not a finite number: inf\n"
            "error: not a finite number: 1e39\nok\nok\nok\nok\n");
}

// A store that cannot be written shows its progress, and a run whose changes
// could not be saved names them and fails.
TEST_F(RunnerTest, ChangesThatCouldNotBeSavedAreNamedAtExitAndFailTheRun) {
  namespace fs = std::filesystem;
  ASSERT_EQ(RunGame(Headless("-c " + Quote("pref set CurrentWave int 6"))).code, 0);
  ASSERT_EQ(RunGame(Headless("-c " + Quote("load MenuScene; frames 2; expect inactive SaveWarningLine"))).code, 0);
  fs::create_directory(dir.Path() / "prefs.sqlite-wal");
  // The menu and the game say so while it lasts.
  Outcome blocked = RunGame(Headless("-c " + Quote("pref get CurrentWave; pref set CurrentWave int 7; pref get CurrentWave; "
                                                   "pref set Language int 0; load MenuScene; frames 2; expect active SaveWarningLine; "
                                                   "text SaveWarningText; load GameScene; frames 2; "
                                                   "expect active SaveWarningLine")));
  EXPECT_EQ(blocked.code, 1) << blocked.out;
  EXPECT_NE(blocked.out.find("6\nok\n7\n"), std::string::npos) << blocked.out;
  EXPECT_NE(blocked.out.find("showing the stored progress read-only"), std::string::npos) << blocked.out;
  EXPECT_NE(blocked.out.find("\nProgress cannot be saved right now: new progress may be lost\n"), std::string::npos)
      << blocked.out;
  EXPECT_EQ(blocked.out.find("FAIL"), std::string::npos) << blocked.out;
  EXPECT_NE(blocked.out.find(" changed value(s) could not be written to " +
                             (dir.Path() / "prefs.sqlite").string() + ": "),
            std::string::npos)
      << blocked.out;
  EXPECT_NE(blocked.out.find(", CurrentWave = 7, "), std::string::npos) << blocked.out;
  // Reading alone changes nothing, so it does not fail.
  EXPECT_EQ(RunGame(Headless("-c " + Quote("pref get CurrentWave"))).code, 0);
  fs::remove(dir.Path() / "prefs.sqlite-wal");
  Outcome after = RunGame(Headless("-c " + Quote("pref get CurrentWave")));
  EXPECT_EQ(after.out, "6\n");
}

TEST_F(RunnerTest, HelpListsFlagsAndSettingsAndABadSettingsLineIsSkipped) {
  Outcome help = RunGame("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* word : {"--headless", "--data-dir", "--exec", "content_server", "network", "data_dir", "quality"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  {
    std::ofstream ini(dir.Path() / "settings.ini");
    // The bad line stands first, so the run has to get past it. The output must name the file and
    // the command must still work.
    ini << "this line has no equals sign\nnetwork = lan\n";
  }
  Outcome run = RunGame(Headless("-c 'echo fine'"));
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("settings.ini"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("fine\n"), std::string::npos);
}

TEST_F(RunnerTest, WithNoDisplayTheGameRendersOffscreenAndWritesAScreenshot) {
  std::string png = (dir.Path() / "range.png").string();
  Outcome shot = RunGame("--data-dir " + Quote(dir.Path().string()) + " -c 'load Range; move 0 1; wait 0.5' --screenshot " +
                         Quote(png) + " --frames 3",
                         LeakCheck());
  ASSERT_EQ(shot.code, 0) << shot.out;
  std::ifstream file(png, std::ios::binary);
  char magic[8] = {};
  file.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");

  // A screenshot that cannot be written is a failure, from the flag and from the console.
  const std::string nowhere = (dir.Path() / "missing" / "shot.png").string();
  Outcome flag = RunGame("--data-dir " + Quote(dir.Path().string()) + " -c 'load Range' --screenshot " +
                         Quote(nowhere) + " --frames 2",
                         LeakCheck());
  EXPECT_EQ(flag.code, 1) << flag.out;
  EXPECT_NE(flag.out.find("cannot write the screenshot " + nowhere), std::string::npos) << flag.out;
  Outcome command = RunGame("--data-dir " + Quote(dir.Path().string()) + " -c " +
                            Quote("load Range; screenshot " + nowhere + "; echo after"),
                            LeakCheck());
  EXPECT_EQ(command.code, 1) << command.out;
  EXPECT_NE(command.out.find("error: cannot write " + nowhere + "\nafter\n"), std::string::npos) << command.out;
}

}  // namespace

namespace {

TEST_F(RunnerTest, ExitAfterFirstFrameDrawsOneFrameOfTheStartSceneAndReports) {
  Outcome run = RunGame("--data-dir " + Quote(dir.Path().string()) + " --exit-after-first-frame",
                        LeakCheck());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("first frame: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" ms\n"), std::string::npos) << run.out;
  // The start-up ran as for a script's first load: the first-run keys are stored.
  Outcome stored = RunGame(Headless("-c " + Quote("pref get SessionNumber")));
  EXPECT_EQ(stored.out, "1\n");
}

// Every directory the game makes in its data directory is owner-only and every
// file it writes is owner read-write, whatever a permissive umask would allow.
TEST_F(RunnerTest, UnderUmask022TheDataDirectoryIs0700AndItsFiles0600) {
  // The game inherits this mask, under which default modes would give 0755 directories and 0644
  // files. The stricter modes expected below therefore have to come from the game itself.
  testing_support::ScopedUmask mask(022);
  // This directory does not exist yet, so the game has to create it and its mode is the game's
  // choice.
  const std::filesystem::path data = dir.Path() / "fresh";
  Outcome run = RunGame("--headless --data-dir " + Quote(data.string()) + " -c " +
                        Quote("load GameScene; pref set PlayerMoney int 5; frames 3"));
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(testing_support::ModeOf(data), 0700u);
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    const mode_t expected = entry.is_directory() ? 0700u : 0600u;
    EXPECT_EQ(testing_support::ModeOf(entry.path()), expected) << entry.path();
    files += entry.is_regular_file();
  }
  // Guards against a loop that passed only because there was no file to check.
  EXPECT_GE(files, 1);
}

// The bot's human mode plays through SDL's event queue: headless there is none
// and it says so; in an offscreen window it plays the first wave from the hall
// (the shop, the walk to the kitchen, the nailing, the fight) and survives it.
TEST_F(RunnerTest, HumanModeNeedsAWindow) {
  const std::string start = "pref set NeedTutorial int 0; pref set CurrentWave int 1; load GameScene; ";
  Outcome headless = RunGame(Headless("-c " + Quote(start + "autoplay 1 human")));
  EXPECT_EQ(headless.code, 1);
  EXPECT_NE(headless.out.find("the headless runner has none"), std::string::npos) << headless.out;
}

// A whole wave drawn in an offscreen window takes minutes on the software
// renderer (far more under the sanitizers): it runs where asked for, and
// scripts/survival measures the human mode over five seeds.
TEST_F(RunnerTest, HumanModeSurvivesTheFirstWaveInAWindow) {
  if (!std::getenv("SKORRIN_LONG_TESTS")) GTEST_SKIP() << "set SKORRIN_LONG_TESTS=1 to play a wave in a window";
  const std::string start = "pref set NeedTutorial int 0; pref set CurrentWave int 1; load GameScene; ";
  Outcome played = RunGame("--seed 1 --dt 0.0333 --data-dir " + Quote(dir.Path().string()) + " -c " +
                               Quote(start + "autoplay 1 human"),
                           "LP_NUM_THREADS=2");
  EXPECT_EQ(played.code, 0) << played.out;
  EXPECT_NE(played.out.find("survived 1 wave: kills "), std::string::npos) << played.out;
}
}  // namespace
