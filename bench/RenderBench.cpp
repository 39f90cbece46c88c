// The synthetic game-sized scene at 1280 x 720 on the default quality preset,
// drawn offscreen. Mesa's software renderer is held to two threads, the
// figure the frame-rate target is set for.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/core/World.h"
#include "platform/render/RenderApp.h"

using namespace platform;

namespace {

void BM_RenderSyntheticScene(benchmark::State& state) {
  ::setenv("LP_NUM_THREADS", "2", 0);
  WindowOptions options;
  options.offscreen = true;
  std::string error;
  auto window = Window::Create(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto world = std::make_unique<World>();
  RenderSystem& renderer = AddRenderSystem(*world, *window);
  renderer.quality().SetLevel(static_cast<int>(state.range(0)));
  BuildRenderBenchScene(*world);
  FrameTimes last;
  for (auto _ : state) {
    last = MeasureFrames(*world, *window, 3.0);
    state.SetIterationTime(last.seconds);
  }
  state.counters["fps"] = last.framesPerSecond;
  state.counters["p50_ms"] = last.p50Milliseconds;
  state.counters["p99_ms"] = last.p99Milliseconds;
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["triangles"] = renderer.stats().triangles;
  state.SetLabel(renderer.quality().current().name + " " + window->description());
  world.reset();
}
// Argument: the quality preset (1, Medium, is the default).
BENCHMARK(BM_RenderSyntheticScene)->Arg(QualitySettings::DefaultLevel)->Arg(0)->Arg(2)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
