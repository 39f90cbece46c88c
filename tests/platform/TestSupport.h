#pragma once
// Small helpers for engine tests: a temporary directory, scoped environment
// variables and umask, and a capture of log lines.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace testing_support {

/// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skorrin-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Sets (or with nullopt, removes) an environment variable; restores it afterwards.
/// A change of TZ also re-reads the time zone.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
    if (name_ == "TZ") ::tzset();
  }
  std::string name_;
  std::optional<std::string> old_;
};

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

/// Collects log lines (and keeps them off standard error) while it lives.
class LogCapture {
 public:
  LogCapture() {
    platform::Log::SetQuiet(true);
    platform::Log::SetSink([this](platform::Log::Level level, std::string_view line) {
      lines_.emplace_back(level, std::string(line));
    });
  }
  ~LogCapture() {
    platform::Log::SetSink({});
    platform::Log::SetQuiet(false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Warnings() const {
    std::vector<std::string> found;
    for (const auto& [level, line] : lines_)
      if (level >= platform::Log::Level::Warning) found.push_back(line);
    return found;
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::pair<platform::Log::Level, std::string>> lines_;
};

inline mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

}  // namespace testing_support
