// One physics step of 2,000 live particles (a flamethrower stream at full
// flow), without and with collisions against a floor plane.

#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"

using namespace platform;

namespace {

// Emits a fixed population once, then times repeated 0.02 s simulation steps over it. Both runs
// pass the same floor query; the benchmark argument only switches collisionEnabled, so their
// difference is the price of collisions.
void TwoThousandParticlesStep(benchmark::State& state) {
  const bool colliding = state.range(0) != 0;
  World world;
  GameObject& floor = world.CreateObject("Floor");
  GameObject& emitter = world.CreateObject("Flame");
  emitter.transform().SetPosition({0, 1, 0});
  auto& system = emitter.AddComponent<ParticleSystem>();
  system.playOnAwake = false;
  system.Stop(true);
  system.maxParticles = 2000;
  // At 0.02 s a step, this lifetime lasts about 50 million steps.
  system.startLifetimeMin = system.startLifetimeMax = 1e6f;  // none die during the run
  system.startSpeedMin = 0.5f;
  system.startSpeedMax = 1.0f;
  system.gravityModifier = 0.05f;
  system.drag = 0.1f;
  system.collisionEnabled = colliding;
  ParticleCollisionQuery query = [&floor](Vector3 from, Vector3 to, float radius, uint32_t, ParticleHit& hit) {
    // Only the end of the move is tested: with to.y 0.05 and radius 0.1 the lowest point is -0.05,
    // a hit, reported at height 0.
    if (to.y - radius > 0.0f) return false;
    hit.point = {to.x, 0, to.z};
    hit.normal = Vector3::Up();
    hit.distance = Vector3::Distance(from, to);
    hit.object = &floor;
    return true;
  };
  system.Emit(2000);
  for (auto _ : state) {
    system.Simulate(0.02, &query);
    benchmark::DoNotOptimize(system.particles().data());
  }
  state.SetItemsProcessed(state.iterations() * system.particleCount());
}
BENCHMARK(TwoThousandParticlesStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
