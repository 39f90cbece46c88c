#pragma once
// What the application's main needs from the renderer: attaching it to a
// world, the screenshot run, and the render benchmark with its synthetic scene.
//
//   std::string error;
//   auto window = platform::Window::Create(options, error);
//   if (!window) { print "skorrin: " + error; return 1; }
//   platform::RenderSystem& renderer = platform::AddRenderSystem(world, *window);
//   --screenshot FILE --frames N:  return platform::RunScreenshot(world, *window, FILE, N);
//   --bench-render SECONDS:        return platform::RunRenderBenchmark(world, *window, SECONDS, !execGiven, std::cout);

#include <ostream>
#include <string>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace platform {

/// Adds a drawing render system for `window` to the world (headless: pass no window).
RenderSystem& AddRenderSystem(World& world, Window& window);
RenderSystem& AddHeadlessRenderSystem(World& world, PixelSize screen = {1280, 720});

/// Frame-time figures of a measured run.
struct FrameTimes {
  int frames = 0;
  double seconds = 0;
  double framesPerSecond = 0;
  double p50Milliseconds = 0;
  double p99Milliseconds = 0;
  /// Processor time per frame of the calling thread and of the process's other
  /// threads (the software rasteriser's, summed), where the system tells it.
  double mainCpuMilliseconds = 0;
  double otherCpuMilliseconds = 0;
  bool cpuKnown = false;
};

/// Runs frames as fast as they draw for `seconds` of wall-clock time (after a
/// short warm-up), pumping the window's events, with a fixed frame time of 1/60 s.
FrameTimes MeasureFrames(World& world, Window& window, double seconds);

/// Runs `frames` frames (at least 1) and writes the last one to `path` as PNG.
/// Returns the process exit code: 0, or 1 with a message on standard error.
int RunScreenshot(World& world, Window& window, const std::string& path, int frames);

/// With `buildScene` builds the synthetic scene first (otherwise measures the
/// scene the world holds, set up by a console script); prints frames per
/// second and the p50/p99 frame times to `report`. Returns the exit code.
int RunRenderBenchmark(World& world, Window& window, double seconds, bool buildScene, std::ostream& report);

/// A scene the size of the game: ten rooms of merged geometry, 40 animated
/// jointed models, 500 particles, an interface layer, lamps and a player camera
/// with its items camera.
void BuildRenderBenchScene(World& world);

}  // namespace platform
