// Costs of the lookups that run every frame (texts) or at every wave start
// and scene start (balance records).
#include <benchmark/benchmark.h>

#include "balance/BalanceSettings.h"
#include "localization/MultiLanguages.h"

namespace {

// One text of the current language (target: well under a microsecond, since
// labels may be rebuilt every frame).
void BM_TextLookup(benchmark::State& state) {
  game::MultiLanguages::SetLanguage(7);
  for (auto _ : state) benchmark::DoNotOptimize(game::MultiLanguages::SHOP_MESSAGE().size());
  game::MultiLanguages::SetLanguage(0);
}
BENCHMARK(BM_TextLookup);

// Reading the built-in balance file: parse, check and append (once per run).
void BM_LoadBuiltInBalance(benchmark::State& state) {
  for (auto _ : state) {
    game::BalanceSettings::ResetForTest();
    benchmark::DoNotOptimize(game::BalanceSettings::GetSettings());
  }
  game::BalanceSettings::ResetForTest();
}
BENCHMARK(BM_LoadBuiltInBalance)->Unit(benchmark::kMicrosecond);

// The lookups of one wave start: three counts and three multipliers.
void BM_WaveStartLookups(benchmark::State& state) {
  game::BalanceSettings::ResetForTest();
  game::BalanceSettings::GetSettings();
  for (auto _ : state) {
    int sum = 0;
    for (int type = 0; type < 3; ++type) sum += game::BalanceSettings::GetZombiesSettings(7, type);
    float factors = 0;
    for (int type = 0; type < 3; ++type) factors += game::BalanceSettings::GetMultiplierSettings(7, type);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(factors);
  }
  game::BalanceSettings::ResetForTest();
}
BENCHMARK(BM_WaveStartLookups);

}  // namespace
