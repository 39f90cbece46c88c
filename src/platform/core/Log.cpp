#include "platform/core/Log.h"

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
  LogState() {
    if (const char* env = std::getenv("SKORRIN_LOG"); env && std::string_view(env) == "debug")
      minimum = Level::Debug;
  }
};

LogState& State() {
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
    if (!state.quiet) std::fprintf(stderr, "[skorrin] %s\n", line.c_str());
    state.recent.push_back(std::move(line));
    if (state.recent.size() > 200) state.recent.pop_front();
    sink = state.sink;
  }
  if (sink) sink(level, message);
}

bool Once(std::string_view key) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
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

std::vector<std::string> Recent() {
  std::lock_guard lock(State().mutex);
  return {State().recent.begin(), State().recent.end()};
}

}  // namespace platform::Log
