#pragma once
// `bench-frames N`: runs N frames the way the run does (drawn when there is a
// window) and prints what each cost on a monotonic clock.

#include <string>
#include <vector>

namespace platform {
class Console;
}

namespace app {

/// "N frames: mean X ms (Y % of 16.7 ms), p50 A ms, p99 B ms, max C ms" of
/// the given frame times in milliseconds.
std::string DescribeFrameCosts(std::vector<double> milliseconds);

void RegisterFrameCostCommand(platform::Console& console);

}  // namespace app
