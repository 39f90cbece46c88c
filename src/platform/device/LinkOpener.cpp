#include "platform/device/LinkOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/Page.h"
#endif

extern char** environ;

namespace platform {

namespace {

// RFC 3986 leaves these out of an address; everything else printable may appear.
bool IsAddressCharacter(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;  // controls, space, DEL, non-ASCII
  return std::strchr("\"<>\\^`{|}", c) == nullptr;
}

}  // namespace

bool LinkOpener::IsOpenable(std::string_view address) {
  if (address.empty() || address.size() > MaxAddressLength) return false;
  if (address.front() == '-') return false;  // never read as an option by the opener
  for (char c : address)
    if (!IsAddressCharacter(static_cast<unsigned char>(c))) return false;
  // Legal in an address, but the system opener is often a shell script: a
  // command substitution is refused so that no opener can ever run one.
  if (address.find("$(") != std::string_view::npos) return false;

  const std::string lower = ToLower(address.substr(0, 8));
  std::size_t schemeLength = 0;
  if (StartsWith(lower, "https://")) schemeLength = 8;
  else if (StartsWith(lower, "http://")) schemeLength = 7;
  else return false;

  // The authority runs to the first '/', '?' or '#'; its host is what remains
  // after any user information and port.
  std::string_view authority = address.substr(schemeLength);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (StartsWith(host, "[")) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    std::string_view rest = host.substr(close + 1);
    host = host.substr(1, close - 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
    }
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  for (char c : port)
    if (c < '0' || c > '9') return false;
  return !host.empty() && host.front() != '-';
}

bool LinkOpener::Open(std::string_view address) {
  if (!IsOpenable(address)) {
    Log::Warn("link refused: not a well-formed http or https address (", address.size(),
              " characters)");
    return false;
  }
#ifdef __EMSCRIPTEN__
  // A new tab, opened at the player's next tap: browsers block one opened without.
  web::OpenLinkAtNextTap(address);
  return true;
#else
  const std::string program = "xdg-open";
  const std::string argument(address);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};

  // The browser it starts may outlive the game: it gets no input, none of the
  // game's files or sockets, and a session of its own.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  // posix_spawnp looks the program up on PATH and runs it directly: no shell
  // ever sees the address.
  const int failed = posix_spawnp(&child, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    Log::Warn("link not opened: xdg-open cannot be started: ", std::strerror(failed));
    return false;
  }
  // The opener may live as long as the browser; reap it in the background so
  // that it never lingers as a zombie process and the caller never waits.
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return true;
#endif
}

}  // namespace platform
