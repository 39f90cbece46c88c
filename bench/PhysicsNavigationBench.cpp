// Speed of the physics casts, the navigation build and the crowd.
//   ten thousand weapon rays in a 5,000-triangle house: under 10 ms
//   the navigation mesh of a ten-room house: under 200 ms
//   60 agents chasing one target: under 0.5 ms per 60 Hz step

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

using namespace platform;

namespace {

// Appends a box's 12 triangles to a mesh.
void AddBox(std::vector<Vector3>& v, std::vector<int>& t, Vector3 centre, Vector3 size) {
  const int base = int(v.size());
  for (int i = 0; i < 8; ++i)
    v.push_back(centre + Vector3{(i & 1) ? size.x / 2 : -size.x / 2, (i & 2) ? size.y / 2 : -size.y / 2,
                                 (i & 4) ? size.z / 2 : -size.z / 2});
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces)
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) t.push_back(base + k);
}

// A house-sized level of about 5,000 triangles in one mesh: a tiled floor of
// 2 * 48 * 32 triangles over 48 x 32 m, 3 m walls every 6 m with doorways, and
// furniture boxes in every room.
int BuildHouseLevel(World& world) {
  std::vector<Vector3> v;
  std::vector<int> t;
  const int nx = 48, nz = 32;
  for (int z = 0; z <= nz; ++z)
    for (int x = 0; x <= nx; ++x) v.push_back({x - 24.0f, 0, z - 16.0f});
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      int a = z * (nx + 1) + x, b = a + 1, c = a + nx + 1, d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  for (int i = 0; i <= 8; ++i) {  // walls along z, in two pieces around a doorway
    float x = -24.0f + i * 6;
    AddBox(v, t, {x, 1.5f, -9}, {0.2f, 3, 14});
    AddBox(v, t, {x, 1.5f, 9}, {0.2f, 3, 14});
  }
  for (int j = 0; j <= 4; ++j)  // walls along x
    for (int i = 0; i < 8; ++i) AddBox(v, t, {-21.0f + i * 6, 1.5f, -16.0f + j * 8}, {4.8f, 3, 0.2f});
  std::mt19937 random(3);
  std::uniform_real_distribution<float> jitter(-2, 2), size(0.3f, 1.2f);
  while (t.size() / 3 < 5000)
    AddBox(v, t, {-21.0f + float(random() % 8) * 6 + jitter(random), 0.5f, -12.0f + float(random() % 4) * 8 + jitter(random)},
           {size(random), size(random), size(random)});
  const int triangles = int(t.size() / 3);
  world.CreateObject("Level").AddComponent<MeshCollider>().SetMesh(std::move(v), std::move(t));
  return triangles;
}

// Weapon rays: from eye height anywhere in the house, any heading, pitched from
// 30 degrees down to 10 degrees up, up to 100 m.
void BM_TenThousandRaysOnAFiveThousandTriangleLevel(benchmark::State& state) {
  World world;
  const int triangles = BuildHouseLevel(world);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-23, 23), z(-15, 15), yaw(0, 360), pitch(-30, 10);
  struct Ray {
    Vector3 origin, direction;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 10000; ++i)
    rays.push_back({{x(random), 1.65f, z(random)}, Quaternion::Euler(pitch(random), yaw(random), 0) * Vector3::Forward()});
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    RaycastHit hit;
    for (const Ray& r : rays) hits += Physics::Raycast(r.origin, r.direction, hit, 100.0f) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["triangles"] = triangles;
  state.counters["hits"] = hits;
}
BENCHMARK(BM_TenThousandRaysOnAFiveThousandTriangleLevel)->Unit(benchmark::kMillisecond);

// Ten 6 x 6 m rooms in two rows, 3 m high, doors between neighbours and a
// window with a crossing in every outer wall, inside a yard.
void BuildHouse(World& world) {
  GameObject& root = world.CreateObject("Level_0");
  root.AddComponent<NavMeshSource>();
  int index = 0;
  auto box = [&](Vector3 centre, Vector3 size) {
    GameObject& o = world.CreateObject("Part" + std::to_string(index++), &root);
    o.transform().SetPosition(centre);
    o.AddComponent<BoxCollider>().size = size;
  };
  auto link = [&](Vector3 a, Vector3 b) {
    GameObject& o = world.CreateObject("Window" + std::to_string(index++), &root);
    NavMeshLink& l = o.AddComponent<NavMeshLink>();
    l.startPoint = a;
    l.endPoint = b;
  };
  box({0, -0.5f, 0}, {60, 1, 40});  // the yard and the house floor
  const float room = 6, wall = 0.2f, h = 3;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 5; ++col) {
      const float x0 = -15 + col * room, z0 = -6 + row * room;
      const float cx = x0 + room / 2, cz = z0 + room / 2;
      // West wall with a 1 m door, south or north wall with a window (1.2 m, sill 0.9 m).
      box({x0, h / 2, z0 + 1.25f}, {wall, h, 2.5f});
      box({x0, h / 2, z0 + room - 1.25f}, {wall, h, 2.5f});
      box({x0, 2.6f, cz}, {wall, 0.8f, 1.0f});
      const float zWall = row == 0 ? z0 : z0 + room;
      box({x0 + 1.2f, h / 2, zWall}, {2.4f, h, wall});
      box({x0 + room - 1.2f, h / 2, zWall}, {2.4f, h, wall});
      box({cx, 0.45f, zWall}, {1.2f, 0.9f, wall});
      box({cx, 2.55f, zWall}, {1.2f, 0.9f, wall});
      const float out = row == 0 ? -0.7f : 0.7f;
      link({cx, 0, zWall + out}, {cx, 0, zWall - out});
      // A table in the middle of each room.
      box({cx, 0.4f, cz}, {1.5f, 0.8f, 1.0f});
    }
  box({15, h / 2, 0}, {wall, h, 12});  // east wall of the house
}

void BM_NavigationMeshOfATenRoomHouse(benchmark::State& state) {
  World world;
  BuildHouse(world);
  NavigationSystem& navigation = NavigationSystem::Of(world);
  for (auto _ : state) {
    bool built = navigation.Build();
    benchmark::DoNotOptimize(built);
  }
  state.counters["polygons"] = navigation.polygonCount();
}
BENCHMARK(BM_NavigationMeshOfATenRoomHouse)->Unit(benchmark::kMillisecond);

void BM_SixtyAgentsChasingOneTarget(benchmark::State& state) {
  World world;
  BuildHouse(world);
  NavigationSystem& navigation = NavigationSystem::Of(world);
  navigation.Build();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 60; ++i) {
    GameObject& o = world.CreateObject("Zombie" + std::to_string(i));
    o.transform().SetPosition({-25.0f + (i % 20) * 2.5f, 0, i < 20 ? -15.0f : (i < 40 ? 15.0f : -18.0f)});
    agents.push_back(&o.AddComponent<NavMeshAgent>());
  }
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    const Vector3 target{std::cos(angle) * 8, 0, std::sin(angle) * 12};
    for (NavMeshAgent* a : agents) {
      a->SetDestination(target);
      benchmark::DoNotOptimize(a->remainingDistance());
    }
    navigation.Update(1.0f / 60);
  }
  // How the chase went: agents on the mesh, and their mean path length to the target.
  float remaining = 0;
  int onMesh = 0;
  for (NavMeshAgent* a : agents) {
    remaining += a->remainingDistance();
    onMesh += a->isOnNavMesh() ? 1 : 0;
  }
  state.counters["onMesh"] = onMesh;
  state.counters["meanRemaining"] = remaining / float(agents.size());
}
BENCHMARK(BM_SixtyAgentsChasingOneTarget)->Unit(benchmark::kMillisecond);

}  // namespace
