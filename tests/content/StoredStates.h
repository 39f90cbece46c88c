#pragma once
// Hostile stored states: every key the game knows, holding an int or a text
// from the ends of their ranges, the non-finite words or anything else, and a
// run of the menu and the game scene on top of them. Shared by the seeded test
// and the fuzz target.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "content/GameScene.h"
#include "content/MenuScene.h"
#include "gameplay/GameplaySettings.h"
#include "gameplay/PrefKeys.h"
#include "gameplay/StartUp.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "services/PromoSDK.h"

namespace stored_states {

/// A draw in [0, n) from whatever drives the state.
using Draw = std::function<uint32_t(uint32_t n)>;

inline int32_t HostileInt(const Draw& draw) {
  constexpr int32_t Max = std::numeric_limits<int32_t>::max();
  constexpr int32_t Min = std::numeric_limits<int32_t>::min();
  const int32_t picks[] = {0, 1, -1, 2, 7, Max, Max - 1, Min, Min + 1, 1'000'000'000, -1'000'000'000, 100'000};
  if (draw(4) == 0) return static_cast<int32_t>(draw(std::numeric_limits<uint32_t>::max()));
  return picks[draw(std::size(picks))];
}

inline std::string HostileText(const Draw& draw) {
  const char* picks[] = {"",
                         "nan",
                         "inf",
                         "-inf",
                         "1e999",
                         "621355968000000000",
                         "-8587048832854775808",
                         "9223372036854775807",
                         "-9223372036854775808",
                         "4611686018427387904",
                         "-1",
                         "0",
                         "2147483648",
                         " 12 ",
                         "yesterday",
                         "\xff\xfe"};
  return picks[draw(std::size(picks))];
}

/// Writes a value into every key the game knows (a few keys are left out,
/// as a store of an earlier game would be).
inline void Fill(platform::PrefStore& store, const Draw& draw, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    switch (draw(8)) {
      case 0: break;  // absent
      case 1:
      case 2: store.SetString(key, HostileText(draw)); break;
      default: store.SetInt(key, HostileInt(draw)); break;
    }
  }
}

/// The start of a run on that state: the once-per-run start-up, then the
/// menu scene and the game scene, `frames` frames each.
inline void RunMenuAndGame(platform::World& world, int frames) {
  game::BalanceSettings::ResetForTest();
  game::ResetStartUpForTest();
  game::GameplaySettings::ResetForTest();
  game::PromoSDK::ResetForTest();
  for (const char* scene : {"MenuScene", "GameScene"}) {
    if (!world.LoadScene(scene)) continue;
    world.ApplyPendingLoad();
    for (int i = 0; i < frames; ++i) world.RunFrame(1.0 / 60);
  }
  world.Clear();
  platform::Time::SetTimeScale(1);
  game::PromoSDK::ResetForTest();
}

inline void RegisterScenes(platform::World& world) {
  content::RegisterMenuScene(world);
  content::RegisterGameScene(world);
}

}  // namespace stored_states
