/*
 * Reads the system's real-time clock in 100-nanosecond ticks and adds one process-wide atomic
 * shift. Local time is derived from NowUtc, so a single shift moves universal and local time
 * together.
 */
#include "platform/store/WallClock.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace platform::WallClock {

namespace {
std::atomic<int64_t> shiftTicks{0};
}

DateTime NowUtc() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t ticks = DateTime::UnixEpochTicks + static_cast<int64_t>(now.tv_sec) * DateTime::TicksPerSecond +
                        now.tv_nsec / 100;
  return DateTime(ticks, DateTimeKind::Utc) + TimeSpan{shiftTicks.load(std::memory_order_relaxed)};
}

DateTime NowLocal() { return NowUtc().ToLocalTime(); }

void Advance(double seconds) {
  if (!std::isfinite(seconds)) return;
  int64_t delta = TimeSpan::FromSeconds(seconds).ticks;
  // With delta and the stored shift each held to MaxTicks either way, the sum below stays within
  // twice MaxTicks.
  if (delta > DateTime::MaxTicks) delta = DateTime::MaxTicks;
  if (delta < -DateTime::MaxTicks) delta = -DateTime::MaxTicks;
  // A failed exchange reloads current, so next is worked out afresh and no other thread's shift is
  // lost.
  int64_t current = shiftTicks.load(std::memory_order_relaxed);
  int64_t next;
  do {
    // Saturate: the sum of shifts never leaves the range of representable times.
    next = current + delta;
    if (next > DateTime::MaxTicks) next = DateTime::MaxTicks;
    if (next < -DateTime::MaxTicks) next = -DateTime::MaxTicks;
  } while (!shiftTicks.compare_exchange_weak(current, next, std::memory_order_relaxed));
}

void Reset() { shiftTicks.store(0, std::memory_order_relaxed); }

TimeSpan Shift() { return TimeSpan{shiftTicks.load(std::memory_order_relaxed)}; }

}  // namespace platform::WallClock
