#pragma once
// Reading a small text file that someone else may have put in place: only a
// regular file is read (a FIFO would block, a device would never end), and
// only up to a bound.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

struct TextFileLimits {
  static constexpr std::size_t MaxBytes = 1024 * 1024;
};

/// Reads the whole of `file` into `out`. False with `error` saying why when it
/// is missing, not a regular file (after following links), larger than
/// `maxBytes`, or unreadable.
bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error,
                  std::size_t maxBytes = TextFileLimits::MaxBytes);

}  // namespace platform
