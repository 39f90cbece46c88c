/*
 * Answers time queries from the current world's clock, converting ticks to seconds only on the way
 * out, so rounding does not build up.
 */
#include "platform/core/Time.h"

#include "platform/core/World.h"

namespace platform {

namespace {
const Clock* CurrentClock() {
  // Stands in when there is no current world: times read 0 and the scale reads 1.
  static const Clock none;
  return World::HasCurrent() ? &World::Current().clock() : &none;
}
}  // namespace

double Time::time() {
  const Clock* c = CurrentClock();
  return TicksToSeconds(c->inFixedStep ? c->fixedTimeTicks : c->timeTicks);
}

float Time::deltaTime() {
  const Clock* c = CurrentClock();
  return static_cast<float>(TicksToSeconds(c->inFixedStep ? FixedStepTicks : c->deltaTicks));
}

float Time::unscaledDeltaTime() { return static_cast<float>(TicksToSeconds(CurrentClock()->unscaledDeltaTicks)); }
double Time::unscaledTime() { return TicksToSeconds(CurrentClock()->unscaledTimeTicks); }
float Time::timeScale() { return CurrentClock()->timeScale; }
int64_t Time::frameCount() { return CurrentClock()->frameCount; }
int64_t Time::timeTicks() { return CurrentClock()->timeTicks; }
int64_t Time::unscaledTimeTicks() { return CurrentClock()->unscaledTimeTicks; }

void Time::SetTimeScale(float scale) {
  // Without a world the call has no effect, as the shared default clock is const.
  if (!World::HasCurrent()) return;
  if (!(scale > 0)) scale = 0;  // also NaN
  World::Current().clock().timeScale = scale;
}

}  // namespace platform
