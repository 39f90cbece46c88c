#pragma once
// The wall clock the game reads for real-time cool-downs (loot zones, the
// promotion page). Tests and the console's `clock +SECONDS` move it forward;
// the shift applies to universal and local time alike and lasts until Reset.
// Safe to call from any thread.

#include "platform/store/DateCode.h"

namespace platform::WallClock {

/// The system's real-time clock plus the current shift, kind Utc.
DateTime NowUtc();
/// NowUtc() in the local zone (the C library's rules, TZ honoured), kind Local.
DateTime NowLocal();

/// Moves the clock by `seconds` (may be fractional; a negative value moves it back).
/// Non-finite values are ignored.
void Advance(double seconds);
/// Removes every shift: the clock reads the system time again.
void Reset();
/// The shift in effect.
TimeSpan Shift();

}  // namespace platform::WallClock
