#pragma once
// Keeps the engine's log lines off stderr in a fuzzing run: every bad input
// logs a warning by design, and printing them would slow the run down tenfold.
#include "platform/core/Log.h"

namespace fuzz_support {
inline void QuietLog() {
  static const bool done = [] {
    platform::Log::SetQuiet(true);
    return true;
  }();
  (void)done;
}
}  // namespace fuzz_support
