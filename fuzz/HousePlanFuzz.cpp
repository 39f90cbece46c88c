// The house plan parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzQuiet.h"
#include "content/house/HousePlan.h"

// Views the raw bytes as text by pointer and length, with no terminating zero needed, and drops
// the parsed plan.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  content::house::HousePlan plan =
      content::house::ParseHousePlan(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)plan;
  return 0;
}
