// The preference store on the frame: a write touches memory only (target under
// 1 microsecond); the end-of-frame commit of a few changed keys is one SQLite
// transaction (target under 0.3 ms).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temporary directory, filled like a played game's
// store (a few hundred keys), removed afterwards.
class StoreOnDisk {
 public:
  StoreOnDisk() {
    std::string pattern = (fs::temp_directory_path() / "skorrin-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    platform::Log::SetQuiet(true);
    store.Open(dir_ / "prefs.db");
    for (int i = 0; i < 300; ++i) store.SetInt("WeaponSkinsCollectedDetails-" + std::to_string(i) + "-0", i);
    store.SetString("TimeLastShow", "621355968000000000");
    store.Flush();
  }
  ~StoreOnDisk() {
    store.Close();
    std::error_code error;
    fs::remove_all(dir_, error);
    platform::Log::SetQuiet(false);
  }
  platform::PrefStore store;

 private:
  fs::path dir_;
};

const std::array<std::string, 5> FrameKeys = {"PlayerMoney", "KillCount", "PlayerScore", "CurrentAmmoInMag7",
                                              "CurrentAmmoInPack7"};

void BM_PrefStoreSetIntOnTheFrame(benchmark::State& state) {
  StoreOnDisk disk;
  int32_t value = 0;
  size_t key = 0;
  for (auto _ : state) {
    disk.store.SetInt(FrameKeys[key], ++value);
    key = key + 1 == FrameKeys.size() ? 0 : key + 1;
  }
  disk.store.CommitFrame();
}
BENCHMARK(BM_PrefStoreSetIntOnTheFrame);

void BM_PrefStoreSetStringOnTheFrame(benchmark::State& state) {
  StoreOnDisk disk;
  const std::string codes[2] = {"-8584975162854775808", "-8584975152854775808"};
  int flip = 0;
  for (auto _ : state) {
    disk.store.SetString("TimeLastLoot3", codes[flip]);
    flip ^= 1;
  }
  disk.store.CommitFrame();
}
BENCHMARK(BM_PrefStoreSetStringOnTheFrame);

// A frame that changed `state.range(0)` keys: the writes and the commit.
void BM_PrefStoreCommitFrame(benchmark::State& state) {
  StoreOnDisk disk;
  const auto changed = static_cast<size_t>(state.range(0));
  int32_t value = 0;
  for (auto _ : state) {
    ++value;
    for (size_t i = 0; i < changed; ++i) disk.store.SetInt(FrameKeys[i % FrameKeys.size()], value);
    disk.store.CommitFrame();
  }
  if (disk.store.PendingWrites() != 0) state.SkipWithError("commit failed");
}
BENCHMARK(BM_PrefStoreCommitFrame)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// A frame in which nothing changed costs nothing.
void BM_PrefStoreCommitUnchangedFrame(benchmark::State& state) {
  StoreOnDisk disk;
  for (auto _ : state) disk.store.CommitFrame();
}
BENCHMARK(BM_PrefStoreCommitUnchangedFrame);

}  // namespace
