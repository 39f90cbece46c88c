#pragma once
// The command line of the skorrin binary.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  double frameSeconds = 1.0 / 60.0;  // --dt
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::vector<std::string> settings;  // --set NAME=VALUE, in order
  /// Console input in the order given: each entry a script text (from --exec
  /// FILE, read at start) or a -c text.
  struct Script {
    bool isFile = false;
    std::string text;  // the file's path, or the commands
  };
  std::vector<Script> scripts;
  std::string screenshot;  // --screenshot FILE
  int frames = 1;          // --frames N
  std::optional<double> benchRenderSeconds;
  std::optional<int> autoplayWaves;
  bool exitAfterFirstFrame = false;  // start as a player would, draw one frame, report, end
  bool startupTimings = false;       // menu ready, then Start to the first game frame, report, end
};

struct ParseResult {
  CommandLine line;
  std::string error;  // non-empty: bad usage (exit code 2)
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

/// The flags and what they do, for --help (the settings follow it).
std::string UsageText();

}  // namespace app
