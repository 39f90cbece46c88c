/*
 * Turns the program's arguments into a filled record and supplies the help text, without acting on
 * either. Parsing is one left-to-right pass that stops at the first bad argument and reports it as
 * text in the result, so the caller has to look at the error before using the record. Numbers are
 * range-checked here, while settings, scripts and paths are passed on as raw text. The flags and
 * the help text are separate lists that have to be changed together.
 */
#include "app/CommandLine.h"

#include <cmath>

#include "platform/core/Strings.h"

namespace app {

// Element 0 is already treated as a flag, so the program name must not be in the list. On an error
// the record keeps whatever earlier flags stored. A repeated single-value flag overwrites the
// earlier one, and --help does not end the pass, so a bad flag after it still fails.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  CommandLine& line = result.line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the next argument whatever it looks like: in "--data-dir --headless" the directory
    // becomes "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        result.error = flag + " needs a value";
        return false;
      }
      // Advancing the loop's own index keeps the value from being read as a flag on the next turn.
      out = args[++i];
      return true;
    };
    std::string text;
    if (flag == "--headless") {
      line.headless = true;
    } else if (flag == "--help" || flag == "-h") {
      line.help = true;
    } else if (flag == "--version") {
      line.version = true;
    } else if (flag == "--dt") {
      if (!value(text)) return result;
      auto dt = platform::ParseDouble(text);
      // NaN compares false with both bounds, so only the isfinite test rejects it.
      if (!dt || !std::isfinite(*dt) || *dt <= 0 || *dt > 1) {
        result.error = "--dt takes seconds between 0 and 1, not " + text;
        return result;
      }
      line.frameSeconds = *dt;
    } else if (flag == "--seed") {
      if (!value(text)) return result;
      auto seed = platform::ParseInt(text);
      if (!seed) {
        result.error = "--seed takes an integer, not " + text;
        return result;
      }
      // A negative number wraps modulo 2^64, so -1 becomes 18446744073709551615.
      line.seed = static_cast<uint64_t>(*seed);
    } else if (flag == "--data-dir") {
      if (!value(line.dataDir)) return result;
      if (line.dataDir.empty()) {
        result.error = "--data-dir needs a directory";
        return result;
      }
    } else if (flag == "--set") {
      if (!value(text)) return result;
      line.settings.push_back(text);
    } else if (flag == "--exec") {
      if (!value(text)) return result;
      // The flag tells a file name (true) from command text (false); sharing one list with -c
      // keeps mixed scripts in the order they were given.
      line.scripts.push_back({true, text});
    } else if (flag == "-c") {
      if (!value(text)) return result;
      line.scripts.push_back({false, text});
    } else if (flag == "--screenshot") {
      if (!value(line.screenshot)) return result;
    } else if (flag == "--frames") {
      if (!value(text)) return result;
      auto n = platform::ParseInt(text);
      if (!n || *n < 1 || *n > 1000000) {
        result.error = "--frames takes a count from 1, not " + text;
        return result;
      }
      // The range check above makes this narrowing lossless.
      line.frames = static_cast<int>(*n);
    } else if (flag == "--bench-render") {
      if (!value(text)) return result;
      auto s = platform::ParseDouble(text);
      // Without an upper bound here, isfinite is also what stops infinity.
      if (!s || !std::isfinite(*s) || *s <= 0) {
        result.error = "--bench-render takes seconds, not " + text;
        return result;
      }
      line.benchRenderSeconds = *s;
    } else if (flag == "--exit-after-first-frame") {
      line.exitAfterFirstFrame = true;
    } else if (flag == "--startup-timings") {
      line.startupTimings = true;
    } else if (flag == "--autoplay") {
      if (!value(text)) return result;
      auto n = platform::ParseInt(text);
      if (!n || *n < 1 || *n > 10000) {
        result.error = "--autoplay takes a number of waves, not " + text;
        return result;
      }
      line.autoplayWaves = static_cast<int>(*n);
      // Implies --headless wherever it stands, since no flag sets that field back to false.
      line.headless = true;
    } else {
      result.error = "unknown flag " + flag + " (see --help)";
      return result;
    }
  }
  return result;
}

// Adjacent literals join into one string, so each line needs its own newline.
std::string UsageText() {
  return "usage: skorrin [flags]\n"
         "  (no flags)                  the game in a window, starting with the main menu\n"
         "  --headless                  no window, no audio device, fixed frame time; runs the console\n"
         "  --dt SECONDS                the fixed frame time (default 1/60)\n"
         "  --seed N                    seeds the random generator\n"
         "  --data-dir DIR              where the store and every written file live\n"
         "  --set NAME=VALUE            sets a setting (see below); may repeat\n"
         "  --exec FILE                 runs the console commands of FILE\n"
         "  -c \"CMD; CMD\"               runs console commands\n"
         "  --screenshot FILE           renders --frames N frames and writes the last as a PNG\n"
         "  --frames N                  frames to render before the screenshot (default 1)\n"
         "  --bench-render SECONDS      the render benchmark\n"
         "  --exit-after-first-frame    starts the game, draws its first interactive frame, prints\n"
         "                              the time from start and ends\n"
         "  --startup-timings           starts the game, prints when the menu is ready, clicks Start,\n"
         "                              prints when the first game frame is drawn and ends\n"
         "  --autoplay N                short for --headless -c \"load MenuScene; autoplay N\"\n"
         "  --version                   prints the version and ends\n"
         "  --help                      this text\n"
         "The log goes to standard error and to skorrin.log (the last three runs are kept beside it as\n"
         "skorrin.1.log ...) in the data directory when one is given, else in $XDG_STATE_HOME/skorrin\n"
         "(~/.local/state/skorrin); log_level below chooses how much. A crash writes its stack trace\n"
         "to both.\n"
         "Exit codes: 0 every command succeeded, 1 a command failed or an expectation did not hold, 2 bad usage.\n";
}

}  // namespace app
