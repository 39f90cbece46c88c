#pragma once
// The first-run defaults of the preference store, the progress reset after a
// death, and the start-up that runs once per application run: the menu's
// settings component calls it when it is created, and the headless runner
// calls it before a script's first scene when that scene is not the menu.

namespace game {

/// Writes the defaults of the keys a first run needs (an existing value is
/// left alone), counts this run in "SessionNumber" and sets
/// "SessionDeathNumber" to 0.
void ApplyFirstRunDefaults();

/// After a death: "CurrentLevel" = 0, then "PlayerDead" = 0; nothing else.
void ClearProgress();

/// The first-run defaults and the balance load, once per process; later calls
/// do nothing and return the first call's result. False when the balance
/// tables could not be loaded.
bool RunOncePerRunStartUp();
/// Whether the start-up has run in this process.
bool StartUpHasRun();

/// Tests only: lets the next RunOncePerRunStartUp run again.
void ResetStartUpForTest();

}  // namespace game
