#pragma once
// The engine's debug log: plain lines on standard error and in the log file,
// kept in a small ring for the in-game console. Nothing in the game depends on
// what is logged.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Strings.h"

namespace platform::Log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, std::string_view message);

template <class... Args> void Debug(const Args&... args) { Write(Level::Debug, Concat(args...)); }
template <class... Args> void Info(const Args&... args) { Write(Level::Info, Concat(args...)); }
template <class... Args> void Warn(const Args&... args) { Write(Level::Warning, Concat(args...)); }
template <class... Args> void Error(const Args&... args) { Write(Level::Error, Concat(args...)); }

/// True the first time `key` is seen in this process: `if (Log::Once("x")) Log::Warn(...)`.
bool Once(std::string_view key);

/// Lines below this level are dropped (default: Info; the log_level setting chooses).
void SetMinimumLevel(Level level);
/// "debug", "info", "warning" or "error"; nullopt for anything else.
std::optional<Level> LevelFromName(std::string_view name);

/// Also writes every line to `file`, which is started anew; the logs of earlier
/// runs are kept beside it as NAME.1.log ... NAME.<keep>.log (oldest dropped). A
/// run writes at most `maxBytes` into it, then one line saying so. Returns an error
/// text when the file cannot be opened (lines still go to standard error).
std::string OpenFile(const std::filesystem::path& file, int keep = 3, size_t maxBytes = 4u << 20);
void CloseFile();
/// The open log file's descriptor, or -1: the crash handler writes to it directly.
int FileDescriptor();

/// An extra receiver of every line (tests, the in-game console). Empty removes it.
void SetSink(std::function<void(Level, std::string_view)> sink);

/// Stops writing to standard error (the sink and the ring still receive lines).
void SetQuiet(bool quiet);

/// The last lines written, oldest first (at most 200).
std::vector<std::string> Recent();

}  // namespace platform::Log
