#pragma once
// A heavy wave on demand: a crowd of real zombies brought into the fighting
// level the player stands in, all chasing the player, kept going for as long
// as it is measured. The frame-cost benchmarks and the console's `heavy-wave`
// stage it the same way.

#include <string>

namespace platform {
class World;
class Console;
}  // namespace platform

namespace content {

/// Builds `count` zombies (kinds 1, 2, 3 in turn, every behaviour type of a
/// kind in turn) in the gameplay manager's current level, spread over that
/// level's spawner areas on the ground, active and chasing the player. The
/// wave cycle stops (no countdown, the spawners off) and the manager counts a
/// wave in progress. A keeper object tops up, every frame, the health of the
/// player and of the crowd and the held weapon's spare ammunition, so that the
/// fight goes on unchanged while it is measured. Empty on success, else why not.
std::string StageHeavyWave(platform::World& world, int count);

/// Living staged zombies that chase the player (for checks and the console).
int HeavyWaveChasers(platform::World& world);

/// `heavy-wave N`: stages N zombies; `heavy-wave` alone: how many chase.
void RegisterHeavyWaveConsole(platform::Console& console);

}  // namespace content
