#pragma once
// Keeps the engine's log lines out of a fuzzing run: every bad input logs a
// warning by design, and printing them would slow the run down tenfold.
#include "platform/core/Log.h"

namespace fuzz_support {
inline void QuietLog() {
  static const bool done = [] {
    platform::Log::SetSink([](platform::Log::Level, std::string_view) {});
    return true;
  }();
  (void)done;
}
}  // namespace fuzz_support
