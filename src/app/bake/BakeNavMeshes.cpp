// Builds the navigation mesh of each scene that has walkable ground and
// writes the C++ source holding their tile data (app::BakedNavMeshes).
// Usage: skorrin_navbake OUTPUT.cpp

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/MenuScene.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderApp.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"

namespace {

// The scenes whose meshes are built while the player waits.
const char* const Scenes[] = {"MenuScene", "GameScene"};

std::string Source(const std::vector<platform::NavMeshBake>& bakes) {
  std::ostringstream out;
  out << "// Generated at build time by skorrin_navbake; do not edit.\n"
         "#include \"app/BakedNavMeshes.h\"\n\nnamespace app {\nnamespace {\n";
  for (size_t i = 0; i < bakes.size(); ++i) {
    out << "alignas(16) const unsigned char mesh" << i << "[] = {";
    for (size_t b = 0; b < bakes[i].bytes.size(); ++b) out << (b % 24 ? "" : "\n    ") << int(bakes[i].bytes[b]) << ',';
    out << "\n};\n";
  }
  out << "const platform::BakedNavMesh table[] = {\n";
  for (size_t i = 0; i < bakes.size(); ++i) {
    char key[32];
    std::snprintf(key, sizeof(key), "0x%016" PRIx64 "ull", bakes[i].key);
    out << "    {" << key << ", mesh" << i << ", sizeof(mesh" << i << ")},\n";
  }
  if (bakes.empty()) out << "    {},\n";
  out << "};\n}  // namespace\n\nstd::span<const platform::BakedNavMesh> BakedNavMeshes() {\n"
      << "  return std::span(table, " << bakes.size() << ");\n}\n\n}  // namespace app\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: skorrin_navbake OUTPUT.cpp\n";
    return 2;
  }
  namespace fs = std::filesystem;
  // The scenes read and write settings: they get a store of their own beside the output.
  const fs::path scratch = fs::path(argv[1]).concat(".store");
  fs::create_directories(scratch);
  platform::PrefStore::Current().Open(scratch / "prefs.sqlite");
  std::vector<platform::NavMeshBake> bakes;
  bool ok = true;
  {
    platform::Random::Seed(7);
    platform::World world;
    platform::PhysicsSystem::Of(world);
    platform::NavigationSystem& navigation = platform::NavigationSystem::Of(world);
    world.AddSystem(std::make_unique<platform::UiSystem>());
    platform::AddHeadlessRenderSystem(world, {1280, 720});
    content::RegisterMenuScene(world);
    content::RegisterGameScene(world);
    for (const char* scene : Scenes) {
      world.LoadScene(scene);
      world.ApplyPendingLoad();
      platform::NavMeshBake bake;
      if (!navigation.Bake(bake)) {
        std::cerr << "skorrin_navbake: " << scene << " has no navigation mesh\n";
        ok = false;
        continue;
      }
      std::cout << "skorrin_navbake: " << scene << ": " << bake.bytes.size() << " bytes\n";
      bakes.push_back(std::move(bake));
    }
    world.Clear();
  }
  platform::PrefStore::Current().Close();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  if (!ok) return 1;
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << Source(bakes);
  return file.good() ? 0 : 1;
}
