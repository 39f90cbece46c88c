// The game's start on a stored state made of arbitrary bytes: every key the
// game knows gets its value from the input (absent, an int from the ends of
// the range, a hostile text), then the menu and the game scene run 60 frames
// each. Any arithmetic fault or memory error stops the run.
#include <cstddef>
#include <cstdint>

#include "../tests/content/StoredStates.h"
#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  static const std::vector<std::string> keys = game::KnownKeys();
  static platform::World* world = [] {
    auto* made = new platform::World();
    stored_states::RegisterScenes(*made);
    return made;
  }();
  size_t at = 0;
  const stored_states::Draw draw = [&](uint32_t n) -> uint32_t {
    if (n <= 1 || at >= size) return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4 && at < size; ++i) value = value << 8 | data[at++];
    return value % n;
  };
  platform::PrefStore& store = platform::PrefStore::Current();
  store.Open({});
  stored_states::Fill(store, draw, keys);
  stored_states::RunMenuAndGame(*world, 60);
  return 0;
}
