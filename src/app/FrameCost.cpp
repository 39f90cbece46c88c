/*
 * Measures what frames cost and fingerprints the state of a scene, and offers both as console
 * commands. The timing commands read a steady clock around calls to the host's frame runner;
 * bench-frames gathers one time per frame and hands the list over to be sorted and summed up in a
 * line of text. The digest command walks the world without running a frame and folds raw bytes
 * into two separate hashes, one for placement and one for health. Commands look up the host
 * through the console when they run, not when they are registered.
 */
#include "app/FrameCost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "enemies/DamageManager.h"
#include "platform/console/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Strings.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace app {

namespace {

// The summary's format string spells this out as 16.7, so a change here needs the same change
// there.
constexpr double FrameBudgetMs = 1000.0 / 60.0;

// The value below which `share` of the sorted times lie (nearest rank).
double Rank(const std::vector<double>& sorted, double share) {
  const size_t n = sorted.size();
  // Ten times with share 0.5 give rank 5, so index 4; share 0.99 gives 9.9, rounded up to rank 10,
  // the largest. The list must be sorted and hold at least one entry.
  const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(n)));
  return sorted[std::clamp<size_t>(rank, 1, n) - 1];
}

// FNV-1a over raw bytes: equal only when every bit is equal.
void Mix(uint64_t& hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Each byte's result feeds the next, so the order of calls counts as much as their data. The
  // product wraps at 64 bits.
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
}

}  // namespace

std::string DescribeSceneState(platform::World& world) {
  // Both hashes start equal, and a world without damage managers prints the health one unchanged.
  uint64_t placement = 1469598103934665603ull, health = placement;
  size_t objects = 0, active = 0;
  world.VisitScene([&](platform::GameObject& o) {
    const platform::Transform& t = o.transform();
    const platform::Vector3 p = t.position();
    const platform::Quaternion q = t.rotation();
    const bool on = o.activeInHierarchy();
    // The same objects visited in another order give another digest. Floats go in as bits, so 0.0
    // and -0.0 differ.
    Mix(placement, o.name().data(), o.name().size());
    Mix(placement, &on, sizeof on);
    Mix(placement, &p, sizeof p);
    Mix(placement, &q, sizeof q);
    ++objects;
    active += on ? 1 : 0;
    return true;
  });
  size_t damageables = 0;
  for (game::DamageManager* d : world.FindObjectsOfTypeIncludingInactive<game::DamageManager>()) {
    Mix(health, &d->currentHP, sizeof d->currentHP);
    ++damageables;
  }
  char line[200];
  std::snprintf(line, sizeof line, "frame %lld: %zu objects (%zu active), placement %016llx, %zu healths %016llx",
                static_cast<long long>(world.clock().frameCount), objects, active,
                static_cast<unsigned long long>(placement), damageables, static_cast<unsigned long long>(health));
  return line;
}

std::string DescribeFrameCosts(std::vector<double> ms) {
  if (ms.empty()) return "0 frames";
  // Works on the function's own copy. Rank and the use of the last entry as the maximum both rely
  // on this order.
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
                     // The upper bound also limits the reservation below.
                     if (!n || *n < 1 || *n > 1000000) return platform::CommandResult::Error("usage: bench-frames N");
                     // Read at each call because the windowed run replaces the host's runFrames
                     // after this command is registered; a copy taken at registration would keep
                     // the earlier one.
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
  // One step of an interface's use (a click, a change) and the frame after
  // it, timed together: what the player waits for.
  console.Register("bench-step", "COMMAND...", "runs a console command and one frame and prints their time",
                   [&console](const platform::Console::Args& a) {
                     if (a.empty()) return platform::CommandResult::Error("usage: bench-step COMMAND...");
                     std::string command;
                     // Puts the split words back together with single spaces: "click" and
                     // "ButtonStart" become "click ButtonStart".
                     for (const std::string& word : a) command += (command.empty() ? "" : " ") + word;
                     using Clock = std::chrono::steady_clock;
                     const auto start = Clock::now();
                     // The command's own output is dropped, so only the timing line is reported. A
                     // failed command still gets its frame and its times.
                     bool ok = console.Execute(command, [](const std::string&) {});
                     const auto commanded = Clock::now();
                     if (console.host().runFrames) console.host().runFrames(1);
                     const auto end = Clock::now();
                     auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
                     char line[300];
                     // A long command is cut off at the buffer's end; the times come first and so
                     // stay whole.
                     std::snprintf(line, sizeof line, "bench-step: %.3f ms (command %.3f ms, frame %.3f ms): %s",
                                   ms(start, end), ms(start, commanded), ms(commanded, end), command.c_str());
                     return ok ? platform::CommandResult::Ok(line) : platform::CommandResult::Error(std::string(line) + " (failed)");
                   });
  console.Register("bench-digest", "", "prints a digest of every object's world placement and every health",
                   [&console](const platform::Console::Args&) {
                     platform::World* world = console.host().world;
                     if (!world) return platform::CommandResult::Error("no world");
                     return platform::CommandResult::Ok("bench-digest: " + DescribeSceneState(*world));
                   });
}

}  // namespace app
