/*
 * Picks the directory for the log from the caller's choice or the environment, creates it, and
 * reports failure as an empty path.
 */
#include "platform/diagnostics/LogDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path HomeDirectory() {
  // An empty HOME counts as unset, so the password database is asked next.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

// Makes each missing directory of `dir` with mode 0700; existing ones stay as they are.
bool MakeDirectories(const fs::path& dir) {
  std::error_code error;
  if (fs::is_directory(dir, error)) return true;
  // Parents come first: with only /home/u present, .local, state and skorrin are made in that
  // order on the way back out of the recursion.
  if (dir.has_parent_path() && dir.parent_path() != dir && !MakeDirectories(dir.parent_path())) return false;
  // The second check accepts a directory that another process made in the meantime.
  return ::mkdir(dir.c_str(), 0700) == 0 || fs::is_directory(dir, error);
}

}  // namespace

fs::path PrepareLogDirectory(const fs::path& givenDataDir) {
  fs::path dir = givenDataDir;
  if (dir.empty()) {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && fs::path(state).is_absolute())
      dir = fs::path(state) / "skorrin";
    else if (fs::path home = HomeDirectory(); !home.empty())
      dir = home / ".local" / "state" / "skorrin";
  }
  if (dir.empty() || !MakeDirectories(dir)) return {};
  return dir;
}

}  // namespace platform
