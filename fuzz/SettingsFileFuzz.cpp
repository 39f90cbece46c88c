// settings.ini on arbitrary bytes: the file reader, then every line again as a
// --set entry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "platform/core/Strings.h"
#include "platform/settings/Settings.h"

namespace {
// One file for the whole run, unlinked at once so that nothing is left behind
// however the run ends; the reader opens it again through /proc.
int IniDescriptor() {
  static const int fd = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "skorrin-fuzz-settings-XXXXXX").string();
    const int made = ::mkstemp(pattern.data());
    if (made < 0) std::abort();
    ::unlink(pattern.c_str());
    return made;
  }();
  return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int fd = IniDescriptor();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    std::abort();
  platform::Settings settings;
  platform::Settings::DeclareGameSettings(settings);
  settings.LoadFile("/proc/self/fd/" + std::to_string(fd));
  for (std::string_view line : platform::Split(text, '\n')) settings.Apply(line);
  for (const char* name : {"content_server", "network", "data_dir", "quality"}) (void)settings.Get(name);
  return 0;
}
