#pragma once
// Game time. Time accumulates in integer ticks of 1/705,600,000 s, a unit that
// divides every common frame rate (24, 25, 30, 50, 60, 90, 120, 144 Hz) and the
// 0.02 s physics step, so 60 frames of 1/60 s are exactly one second.

#include <cmath>
#include <cstdint>

namespace platform {

class Time {
 public:
  static constexpr int64_t TicksPerSecond = 705'600'000;
  static constexpr int64_t FixedStepTicks = TicksPerSecond / 50;  // 0.02 s

  static int64_t SecondsToTicks(double seconds) { return static_cast<int64_t>(std::llround(seconds * TicksPerSecond)); }
  static double TicksToSeconds(int64_t ticks) { return static_cast<double>(ticks) / TicksPerSecond; }

  /// Scaled seconds since the start of the run (inside OnFixedUpdate: the fixed-step time).
  static double time();
  /// Scaled frame time (0 while the time scale is 0); inside OnFixedUpdate the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static double unscaledTime();
  static double realtimeSinceStartup() { return unscaledTime(); }
  static float fixedDeltaTime() { return static_cast<float>(TicksToSeconds(FixedStepTicks)); }
  static float timeScale();
  /// 0 pauses the game; negative values count as 0.
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  static int64_t timeTicks();
  static int64_t unscaledTimeTicks();
};

/// The clock state of one world; Time's statics read the current world's clock.
struct Clock {
  int64_t timeTicks = 0;
  int64_t unscaledTimeTicks = 0;
  int64_t deltaTicks = 0;
  int64_t unscaledDeltaTicks = 0;
  int64_t fixedTimeTicks = 0;
  int64_t fixedAccumulatorTicks = 0;
  int64_t frameCount = 0;
  float timeScale = 1.0f;
  bool inFixedStep = false;
};

}  // namespace platform
