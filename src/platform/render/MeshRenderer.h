#pragma once
// Draws a mesh with a material at its object's world matrix. Jointed models
// are trees of objects, one MeshRenderer per part, posed by their transforms.

#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
  SKORRIN_COMPONENT(MeshRenderer)
 public:
  /// Shared: copies made by Instantiate draw the same mesh and material.
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  bool castShadows = true;

  Bounds worldBounds() const override;

  static void Reflect(Reflector<MeshRenderer>& r);
};

/// Adds a mesh renderer to `object` in one line.
MeshRenderer& AddMesh(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

/// Merges the meshes of every enabled MeshRenderer under `root` (itself
/// included) that shares a material into one mesh per material, on new child
/// objects of `root`, and disables the originals: a whole room becomes a few
/// draw calls. Renderers whose objects move later must not be combined.
/// Returns the number of merged meshes made.
int CombineStaticMeshes(GameObject& root);

}  // namespace platform
