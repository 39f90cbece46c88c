#pragma once
// The navigation meshes of the game's scenes, baked at build time by
// skorrin_navbake from the scenes' own code (so they follow every change to
// the scenes' geometry). Empty where the build could not run the baker.

#include <span>

#include "platform/navigation/NavMesh.h"

namespace app {
std::span<const platform::BakedNavMesh> BakedNavMeshes();
}  // namespace app
