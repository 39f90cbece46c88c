/*
 * Cleans an event name, echoes it to the debug log and appends it as one time-stamped line to a
 * file whose path SetDirectory keeps in the shared logFile. ReportEvent drives the rest: it
 * cleans, rotates if needed, stamps, writes, and turns failures into a false result. Each report
 * opens and closes the file anew, so no descriptor outlives a call.
 */
#include "platform/analytics/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/WallClock.h"

namespace platform::Analytics {

namespace {

std::filesystem::path logFile;

// Cutting comes before trimming, so blanks left at the cut or made from control characters go too;
// a name of only tabs ends up empty.
std::string CleanName(std::string_view name) {
  std::string clean(name.substr(0, MaxEventNameLength));
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return std::string(Trim(clean));
}

std::string TimeStamp() {
  const DateTime now = WallClock::NowUtc();
  // Truncates, so a remainder of 1,234,567 ticks gives 123.
  const int64_t millis = (now.Ticks() % DateTime::TicksPerSecond) / 10'000;
  char text[96];  // room for any int the format could print
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", now.Year(), now.Month(), now.Day(),
                now.Hour(), now.Minute(), now.Second(), static_cast<int>(millis));
  return text;
}

void RotateIfLarge() {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(logFile, error);
  // A missing file reports an error here, which simply means there is nothing to rotate.
  if (error || size <= MaxFileBytes) return;
  std::filesystem::path older = logFile;
  older += ".1";
  std::filesystem::rename(logFile, older, error);
}

}  // namespace

void SetDirectory(const std::filesystem::path& dataDirectory) {
  logFile = dataDirectory.empty() ? std::filesystem::path() : dataDirectory / std::string(FileName);
}

std::filesystem::path File() { return logFile; }

bool ReportEvent(std::string_view name) {
  const std::string event = CleanName(name);
  if (event.empty()) {
    Log::Warn("analytics event without a name dropped");
    return false;
  }
  Log::Info("analytics: ", event);
  if (logFile.empty()) return false;
  RotateIfLarge();
  const std::string line = TimeStamp() + "\t" + event + "\n";
  // One write of a whole line on an append-only descriptor: lines never interleave
  // or tear, even with another copy of the game writing the same file.
  const int fd = ::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  bool written = false;
  int failure = errno;
  if (fd >= 0) {
    ssize_t result;
    do {
      result = ::write(fd, line.data(), line.size());
    } while (result < 0 && errno == EINTR);
    written = result == static_cast<ssize_t>(line.size());
    // A short write sets no errno, so a full disk is assumed as the cause.
    failure = result < 0 ? errno : ENOSPC;
    ::close(fd);
  }
  if (!written && Log::Once("analytics write")) {
    Log::Warn("analytics log ", logFile.string(), " cannot be written: ", std::strerror(failure));
  }
  return written;
}

}  // namespace platform::Analytics
