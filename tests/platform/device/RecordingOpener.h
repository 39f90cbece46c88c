#pragma once
// A stand-in `xdg-open` put first on PATH for as long as it lives: it writes
// its argument count and each argument (NUL-terminated) to a record file.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TestSupport.h"

namespace testing_support {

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

}  // namespace testing_support
