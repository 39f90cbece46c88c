/*
 * Chooses the directory for the game's files and makes sure it exists. Resolve only computes a
 * path, Create does the work on disk, and Prepare runs one after the other. Failures travel as
 * text, with an empty string meaning success.
 */
#include "platform/store/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Strings.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16'384);
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with a null result means the user has no entry, so both are tested. pw_dir
  // points into the local buffer; the returned string copies it before the buffer is freed.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}
}  // namespace

fs::path DataDirectory::Resolve(const fs::path& explicitPath) {
  if (!explicitPath.empty()) return explicitPath;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "skorrin";
  const std::string home = HomeDirectory();
  if (home.empty()) return {};
  return fs::path(home) / ".local" / "share" / "skorrin";
}

std::string DataDirectory::Create(const fs::path& dir) {
  if (dir.empty()) return "no data directory: neither XDG_DATA_HOME nor HOME is set";
  std::error_code error;
  const fs::path absolute = fs::absolute(dir, error);
  if (error) return Concat("cannot resolve ", dir.string(), ": ", error.message());
  fs::path partial;
  bool created = false;
  // The normalised path is built up one part at a time: /home, /home/u, /home/u/x. A trailing
  // slash gives an empty last part, which is skipped.
  for (const fs::path& part : absolute.lexically_normal()) {
    partial /= part;
    if (part.empty() || part == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0700) == 0) {
      // mkdir honours the umask; a directory made here is owner-only whatever it is.
      ::chmod(partial.c_str(), 0700);
      created = true;
      continue;
    }
    // Reset by each part that already exists, so after the loop the flag speaks for the last
    // directory alone, not its parents.
    created = false;
    if (errno != EEXIST) return Concat("cannot create ", partial.string(), ": ", std::strerror(errno));
  }
  struct stat info{};
  if (::stat(absolute.c_str(), &info) != 0) return Concat("cannot read ", absolute.string(), ": ", std::strerror(errno));
  // EEXIST above does not say what exists; this catches a plain file under that name. stat follows
  // links, so a link to a directory is accepted.
  if (!S_ISDIR(info.st_mode)) return Concat(absolute.string(), " exists and is not a directory");
  // A directory the game did not make keeps its mode (a shared one its sticky bit).
  if (!created && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    Log::Warn("data directory ", absolute.string(), " can be written by other users (mode ", mode,
              "); they can change or replace the game's files");
  }
  return {};
}

DataDirectory::Result DataDirectory::Prepare(const fs::path& explicitPath) {
  Result result;
  const fs::path dir = Resolve(explicitPath);
  result.error = Create(dir);
  // The path is kept as Resolve gave it, so a relative one still depends on the working directory.
  if (result.error.empty()) result.path = dir;
  return result;
}

}  // namespace platform
