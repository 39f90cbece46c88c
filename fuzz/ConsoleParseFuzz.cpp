// The console's command splitter on arbitrary text (a typed line, a script file).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzQuiet.h"
#include "platform/console/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  platform::Console::Parsed parsed = platform::Console::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)parsed;
  return 0;
}
