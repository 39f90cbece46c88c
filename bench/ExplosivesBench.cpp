// Cost of one blast in a crowded room: the explosion procedure runs inside a
// single frame, so it must stay far below a frame's budget (target: under
// 0.5 ms for 30 zombies and 60 loose bodies within the radius).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "enemies/DamageManager.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/Explosion.h"

namespace {

void BM_ExplosionInACrowdedRoom(benchmark::State& state) {
  platform::World world;
  world.BeginBuild();
  world.CreateObject("Floor").AddComponent<platform::BoxCollider>().size = {60, 1, 60};
  std::vector<game::DamageManager*> zombies;
  for (int i = 0; i < 30; ++i) {
    platform::GameObject& z = world.CreateObject("Zombie" + std::to_string(i));
    z.SetTag("Enemy");
    z.transform().SetPosition({static_cast<float>(i % 6) * 1.5f - 4, 1, static_cast<float>(i / 6) * 1.5f - 4});
    z.AddComponent<platform::CapsuleCollider>();
    zombies.push_back(&z.AddComponent<game::DamageManager>());
  }
  for (int i = 0; i < 60; ++i) {
    platform::GameObject& box = world.CreateObject("Crate" + std::to_string(i));
    box.transform().SetPosition({static_cast<float>(i % 10) - 5, 0.5f + static_cast<float>(i / 10), 6});
    box.AddComponent<platform::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    box.AddComponent<platform::Rigidbody>();
  }
  world.EndBuild();
  world.RunFrame(1.0 / 60);
  game::ExplosionSettings s;
  s.centre = {0, 1, 0};
  s.radius = 12.5f;
  s.force = 4000;
  s.zombieDamage = 0;  // the zombies stay alive for every pass
  s.playerDamage = 25;
  for (auto _ : state) benchmark::DoNotOptimize(game::Explode(s).collidersVisited);
}
BENCHMARK(BM_ExplosionInACrowdedRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
