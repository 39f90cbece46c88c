// Building the game's house: every room, its merged geometry, colliders and
// named places, then the navigation mesh over all levels. Target: under 0.5 s.

#include <benchmark/benchmark.h>

#include "content/House.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"

using namespace platform;

namespace {

void BM_BuildHouseAndNavMesh(benchmark::State& state) {
  for (auto _ : state) {
    World world;
    PhysicsSystem::Of(world);
    NavigationSystem::Of(world);
    world.BeginBuild();
    content::House house = content::BuildHouse(world);
    world.EndBuild();
    bool built = NavMesh::Build();
    benchmark::DoNotOptimize(built);
    benchmark::DoNotOptimize(house.levels.size());
  }
}
BENCHMARK(BM_BuildHouseAndNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace
