// The promotion document reader on arbitrary bytes, as a content server could
// send them: the engine's JSON parse, then the fields the page reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzQuiet.h"
#include "platform/data/JsonDocument.h"
#include "services/PromoSDK.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  platform::JsonDocument document;
  if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  for (const char* suffix : {"", "Android"}) {
    game::PromoSDK promo;
    promo.suffix = suffix;
    promo.ApplyDocument(document);
  }
  return 0;
}
