#pragma once
// Where the log file goes: the data directory when one was given (--data-dir,
// data_dir), else $XDG_STATE_HOME/skorrin (an absolute XDG_STATE_HOME only), else
// ~/.local/state/skorrin.

#include <filesystem>

namespace platform {

/// The directory for the log, created (new directories 0700) when missing; empty
/// when none can be found or made.
std::filesystem::path PrepareLogDirectory(const std::filesystem::path& givenDataDir);

}  // namespace platform
