// settings.ini on arbitrary bytes: the file reader, then every line again as a
// --set entry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "platform/core/Strings.h"
#include "platform/settings/Settings.h"

namespace {
const std::filesystem::path& IniFile() {
  static const std::filesystem::path file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "skorrin-fuzz-settings-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) std::abort();
    ::close(fd);
    return std::filesystem::path(pattern);
  }();
  return file;
}
struct RemoveAtExit {
  ~RemoveAtExit() {
    std::error_code ignored;
    std::filesystem::remove(IniFile(), ignored);
  }
} removeAtExit;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* out = std::fopen(IniFile().c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  platform::Settings settings;
  platform::Settings::DeclareGameSettings(settings);
  settings.LoadFile(IniFile());
  for (std::string_view line : platform::Split(text, '\n')) settings.Apply(line);
  for (const char* name : {"content_server", "network", "data_dir", "quality"}) (void)settings.Get(name);
  return 0;
}
