// Kills a save-heavy writer with SIGKILL at random points, many times over, and
// checks the store file after each kill: sqlite3's own integrity check says ok,
// the store opens without moving the file aside, and it holds one whole frame —
// the last one the writer reported committed, or the one after it.
//
//   skorrin_store_killer [--rounds N] [--seed S] [--dir DIR]
//
// Prints one line per failing round and a summary line; exit 0 when every
// round passed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace fs = std::filesystem;
using platform::PrefStore;

namespace {

constexpr int KeysPerFrame = 40;  // a save-heavy frame: every slot, score and text at once

void WriteFrame(PrefStore& store, int32_t frame) {
  store.SetInt("Frame", frame);
  for (int k = 0; k < KeysPerFrame; ++k) store.SetInt("Slot" + std::to_string(k), frame * 7 + k);
  store.SetString("Text", "frame " + std::to_string(frame));
  store.SetInt("Rolling" + std::to_string(frame % 50), frame);
}

// The problem with the frame the store holds, or "".
std::string CheckFrame(const PrefStore& store, int32_t frame) {
  if (frame <= 0) return "";
  for (int k = 0; k < KeysPerFrame; ++k)
    if (store.GetInt("Slot" + std::to_string(k)) != frame * 7 + k) return "Slot" + std::to_string(k) + " is from another frame";
  if (store.GetString("Text") != "frame " + std::to_string(frame)) return "Text is from another frame";
  if (store.GetInt("Rolling" + std::to_string(frame % 50)) != frame) return "Rolling is from another frame";
  return "";
}

[[noreturn]] void WriterLoop(const fs::path& file, int report) {
  PrefStore store;
  if (!store.Open(file)) ::_exit(2);
  for (int32_t frame = store.GetInt("Frame") + 1; frame < 100'000'000; ++frame) {
    WriteFrame(store, frame);
    store.CommitFrame();
    if (::write(report, &frame, sizeof frame) != sizeof frame) ::_exit(3);
  }
  ::_exit(4);
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// sqlite3's own verdict on the file, through its command-line shell.
std::string IntegrityCheck(const fs::path& file) {
  const std::string command = "sqlite3 " + Quote(file.string()) + " 'PRAGMA integrity_check;' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "cannot run sqlite3";
  std::string out;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (status != 0 && out.empty()) out = "sqlite3 failed";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 200;
  unsigned seed = 20261223;
  fs::path dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--rounds") rounds = std::atoi(argv[i + 1]);
    else if (flag == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (flag == "--dir") dir = argv[i + 1];
    else {
      std::cerr << "usage: skorrin_store_killer [--rounds N] [--seed S] [--dir DIR]\n";
      return 2;
    }
  }
  bool ownDir = false;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "skorrin-kill-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    dir = pattern;
    ownDir = true;
  }
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.sqlite";
  int warnings = 0;
  platform::Log::SetSink([&](platform::Log::Level level, std::string_view message) {
    if (level >= platform::Log::Level::Warning) {
      ++warnings;
      std::cerr << "store: " << message << '\n';
    }
  });

  std::mt19937 random(seed);
  int failures = 0;
  int32_t stored = 0;
  for (int round = 0; round < rounds; ++round) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return 2;
    const pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
      ::close(pipeEnds[0]);
      WriterLoop(file, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // Some rounds die while the file opens; the others after a random number
    // of frames plus a random part of one.
    const int framesBeforeKill = round % 10 == 0 ? 0 : std::uniform_int_distribution<int>(1, 300)(random);
    int32_t reported = stored;
    int32_t number = 0;
    for (int seen = 0; seen < framesBeforeKill && ::read(pipeEnds[0], &number, sizeof number) == sizeof number; ++seen)
      reported = number;
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(pipeEnds[0], &number, sizeof number) == sizeof number) reported = number;
    ::close(pipeEnds[0]);

    std::string problem;
    if (!WIFSIGNALED(status)) problem = "the writer ended by itself, status " + std::to_string(status);
    const std::string integrity = IntegrityCheck(file);
    if (problem.empty() && integrity != "ok") problem = "integrity_check: " + integrity;
    const int warningsBefore = warnings;
    PrefStore store;
    if (problem.empty() && !store.Open(file)) problem = "the store did not open";
    if (problem.empty() && warnings != warningsBefore) problem = "opening the store warned";
    const int32_t frame = store.GetInt("Frame");
    if (problem.empty() && frame != reported && frame != reported + 1)
      problem = "file holds frame " + std::to_string(frame) + ", the writer reported " + std::to_string(reported);
    if (problem.empty()) problem = CheckFrame(store, frame);
    store.Close();
    if (!problem.empty()) {
      ++failures;
      std::cout << "round " << round << ": " << problem << '\n';
    }
    stored = frame;
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      ++failures;
      std::cout << "a file was moved aside: " << entry.path().filename().string() << '\n';
    }
  }
  std::cout << "store kills: " << rounds << " rounds, " << failures << " failed, last frame " << stored << '\n';
  if (ownDir) fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
