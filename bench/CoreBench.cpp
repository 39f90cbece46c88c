// Frame cost of the engine core.
#include <benchmark/benchmark.h>

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {

class Empty : public platform::Component {
  SKORRIN_COMPONENT(Empty)
 public:
  void OnUpdate() override {}
};

// A frame of 2,000 objects with one empty component each (target: under 0.1 ms).
void BM_FrameOf2000Objects(benchmark::State& state) {
  platform::World world;
  for (int i = 0; i < 2000; ++i) world.CreateObject("Thing").AddComponent<Empty>();
  const int64_t dt = platform::Time::SecondsToTicks(1.0 / 60.0);
  world.RunFrameTicks(dt);
  for (auto _ : state) world.RunFrameTicks(dt);
}
BENCHMARK(BM_FrameOf2000Objects)->Unit(benchmark::kMicrosecond);

// Creating and destroying a short-lived object (bullets, casings, effects).
void BM_CreateAndDestroy(benchmark::State& state) {
  platform::World world;
  const int64_t dt = platform::Time::SecondsToTicks(1.0 / 60.0);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) world.Destroy(world.CreateObject("Shot"));
    world.RunFrameTicks(dt);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
