#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Strings.h"

namespace platform {

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error, std::size_t maxBytes) {
  out.clear();
  // O_NONBLOCK: opening a FIFO with no writer must not wait for one.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info{};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    error = Concat("is larger than ", maxBytes, " bytes");
    ::close(fd);
    return false;
  }
  // The size is read again as it goes: a file that grows meanwhile stops at the bound.
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (got == 0) break;
    if (out.size() + static_cast<std::size_t>(got) > maxBytes) {
      error = Concat("is larger than ", maxBytes, " bytes");
      ::close(fd);
      out.clear();
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
