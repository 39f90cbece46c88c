// The whole house builder on an arbitrary plan: rooms, colliders, named places
// and the navigation mesh over them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzQuiet.h"
#include "content/House.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::QuietLog();
  platform::World world;
  platform::PhysicsSystem::Of(world);
  platform::NavigationSystem::Of(world);
  world.BeginBuild();
  content::House house =
      content::BuildHouseFromPlan(world, std::string_view(reinterpret_cast<const char*>(data), size));
  world.EndBuild();
  platform::NavMesh::Build();
  (void)house;
  return 0;
}
