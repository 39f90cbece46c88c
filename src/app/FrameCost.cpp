#include "app/FrameCost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/console/Console.h"
#include "platform/core/Strings.h"

namespace app {

namespace {

constexpr double FrameBudgetMs = 1000.0 / 60.0;

// The value below which `share` of the sorted times lie (nearest rank).
double Rank(const std::vector<double>& sorted, double share) {
  const size_t n = sorted.size();
  const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(n)));
  return sorted[std::clamp<size_t>(rank, 1, n) - 1];
}

}  // namespace

std::string DescribeFrameCosts(std::vector<double> ms) {
  if (ms.empty()) return "0 frames";
  std::sort(ms.begin(), ms.end());
  const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  char line[200];
  std::snprintf(line, sizeof line, "%zu frames: mean %.3f ms (%.1f %% of 16.7 ms), p50 %.3f ms, p99 %.3f ms, max %.3f ms",
                ms.size(), mean, 100.0 * mean / FrameBudgetMs, Rank(ms, 0.5), Rank(ms, 0.99), ms.back());
  return line;
}

void RegisterFrameCostCommand(platform::Console& console) {
  console.Register("bench-frames", "N", "runs N frames and prints their cost (mean, p50, p99, max)",
                   [&console](const platform::Console::Args& a) {
                     auto n = a.size() == 1 ? platform::ParseInt(a[0]) : std::nullopt;
                     if (!n || *n < 1 || *n > 1000000) return platform::CommandResult::Error("usage: bench-frames N");
                     const auto& host = console.host();
                     if (!host.runFrames) return platform::CommandResult::Error("no frames to run");
                     std::vector<double> ms;
                     ms.reserve(static_cast<size_t>(*n));
                     using Clock = std::chrono::steady_clock;
                     for (int64_t i = 0; i < *n; ++i) {
                       const auto start = Clock::now();
                       host.runFrames(1);
                       ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                     }
                     return platform::CommandResult::Ok("bench-frames: " + DescribeFrameCosts(std::move(ms)));
                   });
}

}  // namespace app
