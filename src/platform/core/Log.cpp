/*
 * Filters log messages by level and passes them to standard error, an optional size-limited file,
 * a short memory of recent lines and an optional sink. Write does this from one shared LogState,
 * which the setters, OpenFile and CloseFile change under the same mutex. OpenFile also moves older
 * log files aside before it starts a new one.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

namespace platform::Log {

namespace {
struct LogState {
  std::mutex mutex;  // web requests may log from their worker thread
  std::deque<std::string> recent;
  std::set<std::string, std::less<>> onceKeys;
  std::function<void(Level, std::string_view)> sink;
  Level minimum = Level::Info;
  bool quiet = false;
  FILE* file = nullptr;
  size_t fileBytes = 0, fileLimit = 0;
  bool fileFull = false;
};

LogState& State() {
  // Built on first use, so logging already works while other files' static objects are being
  // constructed.
  static LogState state;
  return state;
}

const char* Prefix(Level level) {
  switch (level) {
    case Level::Debug: return "debug: ";
    case Level::Info: return "";
    case Level::Warning: return "warning: ";
    case Level::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Write(Level level, std::string_view message) {
  LogState& state = State();
  std::function<void(Level, std::string_view)> sink;
  {
    std::lock_guard lock(state.mutex);
    if (level < state.minimum) return;
    std::string line = std::string(Prefix(level)) + std::string(message);
    // Quiet silences standard error only; the file, the recent lines and the sink still get the
    // message.
    if (!state.quiet) std::fprintf(stderr, "[skorrin] %s\n", line.c_str());
    if (state.file && !state.fileFull) {
      // The 1 is for the newline. With a limit of 100 and 90 bytes written, a 9-character line
      // just fits, but a 10-character one needs 101 and closes the file to all later lines, even
      // shorter ones.
      if (state.fileBytes + line.size() + 1 > state.fileLimit) {
        std::fputs("log file full: later lines go to standard error only\n", state.file);
        state.fileFull = true;
      } else {
        std::fputs(line.c_str(), state.file);
        std::fputc('\n', state.file);
        state.fileBytes += line.size() + 1;
      }
      // Flushed per line: a crash must not lose the lines before it.
      std::fflush(state.file);
    }
    state.recent.push_back(std::move(line));
    if (state.recent.size() > 200) state.recent.pop_front();
    sink = state.sink;
  }
  // Called on a copy after the lock is released, because a sink that logs would otherwise block on
  // the mutex its own thread holds. It gets the message without the level prefix.
  if (sink) sink(level, message);
}

bool Once(std::string_view key) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // emplace reports whether the key was new, so the first call for a key gives true and later ones
  // false.
  return state.onceKeys.emplace(key).second;
}

void SetMinimumLevel(Level level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

void SetSink(std::function<void(Level, std::string_view)> sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

void SetQuiet(bool quiet) {
  std::lock_guard lock(State().mutex);
  State().quiet = quiet;
}

std::optional<Level> LevelFromName(std::string_view name) {
  if (name == "debug") return Level::Debug;
  if (name == "info") return Level::Info;
  if (name == "warning") return Level::Warning;
  if (name == "error") return Level::Error;
  return std::nullopt;
}

std::string OpenFile(const std::filesystem::path& file, int keep, size_t maxBytes) {
  namespace fs = std::filesystem;
  // Takes the mutex itself, so it must run before the lock below. Until the new stream is set,
  // Write finds no file and skips that step.
  CloseFile();
  const fs::path dir = file.parent_path();
  const std::string stem = file.stem().string(), extension = file.extension().string();
  auto older = [&](int n) { return dir / (stem + "." + std::to_string(n) + extension); };
  std::error_code ignored;
  // The oldest goes, the rest move one place down.
  fs::remove(older(keep), ignored);
  // Runs from the highest number down so that each target name is already free: with keep 3, file
  // 2 becomes 3 before 1 becomes 2. Counting up would overwrite 2 with 1.
  for (int n = keep - 1; n >= 1; --n)
    if (fs::exists(older(n), ignored)) fs::rename(older(n), older(n + 1), ignored);
  if (keep > 0 && fs::exists(file, ignored)) fs::rename(file, older(1), ignored);
  // Never through a link, readable by the user only.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot write the log file " + file.string();
  FILE* stream = ::fdopen(fd, "w");
  // A failed fdopen does not take over the descriptor, so it is closed by hand.
  if (!stream) {
    ::close(fd);
    return "cannot write the log file " + file.string();
  }
  std::lock_guard lock(State().mutex);
  State().file = stream;
  State().fileBytes = 0;
  State().fileLimit = maxBytes;
  State().fileFull = false;
  return {};
}

void CloseFile() {
  std::lock_guard lock(State().mutex);
  if (State().file) std::fclose(State().file);
  // Cleared so that Write skips the file and a second CloseFile does not close the stream twice.
  State().file = nullptr;
}

int FileDescriptor() {
  FILE* file = State().file;
  return file ? ::fileno(file) : -1;
}

std::vector<std::string> Recent() {
  std::lock_guard lock(State().mutex);
  return {State().recent.begin(), State().recent.end()};
}

}  // namespace platform::Log
