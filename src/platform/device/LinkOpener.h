#pragma once
// Opens web addresses in the system browser. Only a well-formed http or https
// address is opened, and never through a shell: `xdg-open`, found on PATH, is
// started with the address as its one argument. Works headless too.

#include <cstddef>
#include <string_view>

namespace platform {

class LinkOpener {
 public:
  static constexpr std::size_t MaxAddressLength = 2048;

  /// An `http://` or `https://` address (scheme in any case) with a host, at
  /// most MaxAddressLength characters, made only of printable ASCII that an
  /// address may hold: no spaces, control characters, quotes or angle brackets,
  /// and no "$(". The port, when given, is decimal digits.
  static bool IsOpenable(std::string_view address);

  /// Starts the system browser on the address. True when the opener was
  /// started; false (with one log line) when the address is refused or
  /// `xdg-open` cannot be started. Does not wait for the browser.
  static bool Open(std::string_view address);
};

}  // namespace platform
