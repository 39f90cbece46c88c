#pragma once
// `bench-frames N`: runs N frames the way the run does (drawn when there is a
// window) and prints what each cost on a monotonic clock. `bench-digest`
// prints a digest of the scene's state, to compare two builds' runs bit for bit.

#include <string>
#include <vector>

namespace platform {
class Console;
class World;
}

namespace app {

/// "N frames: mean X ms (Y % of 16.7 ms), p50 A ms, p99 B ms, max C ms" of
/// the given frame times in milliseconds.
std::string DescribeFrameCosts(std::vector<double> milliseconds);

/// "frame F: N objects (A active), placement H, K healths H" of the world:
/// every object's name, activity, world position and rotation, every health.
std::string DescribeSceneState(platform::World& world);

void RegisterFrameCostCommand(platform::Console& console);

}  // namespace app
