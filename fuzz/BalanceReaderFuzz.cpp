// The balance reader on arbitrary bytes, as a content server could send them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "balance/BalanceSettings.h"
#include "platform/data/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  platform::XmlDocument document;
  if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  game::BalanceSettings::Tables tables;
  std::string error;
  game::BalanceSettings::ReadDocument(document, tables, error);
  return 0;
}
