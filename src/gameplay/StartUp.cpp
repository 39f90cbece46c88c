/*
 * Prepares the preference store and the balance tables once per process. One optional holds the
 * load's outcome and, by being set or empty, also tells whether the start-up has run.
 */
#include "gameplay/StartUp.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "balance/BalanceSettings.h"
#include "gameplay/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace game {

namespace {
std::optional<bool> startUpResult;  // set by the first start-up of the process
}

void ApplyFirstRunDefaults() {
  namespace Prefs = platform::Prefs;
  for (const PrefKeyInfo& key : AllPrefKeys()) {
    // Existence is tested, not value, so a stored 0 counts as a choice already made.
    if (key.firstRun && !Prefs::Exists(key.name)) Prefs::SetInt(key.name, key.absentInt);
  }
  // A count at the top of the range stays there rather than overflow.
  const int32_t sessions = Prefs::Exists(PrefKeys::SessionNumber) ? Prefs::GetInt(PrefKeys::SessionNumber) : 0;
  // A stored 4 becomes 5; with no stored value the count starts from 0 and becomes 1.
  Prefs::SetInt(PrefKeys::SessionNumber, sessions < std::numeric_limits<int32_t>::max() ? sessions + 1 : sessions);
  Prefs::SetInt(PrefKeys::SessionDeathNumber, 0);
}

void ClearProgress() {
  platform::Prefs::SetInt(PrefKeys::CurrentLevel, 0);
  platform::Prefs::SetInt(PrefKeys::PlayerDead, 0);
}

bool RunOncePerRunStartUp() {
  if (startUpResult) return *startUpResult;
  ApplyFirstRunDefaults();
  // A failed load is remembered as well, so later calls return false without trying again.
  startUpResult = BalanceSettings::GetSettings();
  if (!*startUpResult) platform::Log::Error("the balance tables could not be loaded");
  return *startUpResult;
}

bool StartUpHasRun() { return startUpResult.has_value(); }

void ResetStartUpForTest() { startUpResult.reset(); }

}  // namespace game
