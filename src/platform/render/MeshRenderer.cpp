/*
 * Measures, attaches and combines mesh renderers. Combining groups the enabled renderers under a
 * root by material, bakes each part's placement into root space and gives the merged meshes to new
 * child objects, leaving the originals in place but switched off.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

// Each world extent sums the absolute contributions of the three local axes. Extents of (1, 1, 1)
// turned 45 degrees about y give about 1.41 in x and z, so the result encloses the turned box.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  Bounds out;
  out.center = m.MultiplyPoint3x4(local.center);
  for (int row = 0; row < 3; ++row) {
    float e = 0;
    for (int col = 0; col < 3; ++col) e += std::fabs(m.m[col][row]) * local.extents[col];
    out.extents[row] = e;
  }
  return out;
}

void Renderer::Reflect(Reflector<Renderer>& r) {
  r.Property<bool>("enabled", &Component::enabled, &Component::SetEnabled).Property("isVisible", &Renderer::isVisible);
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {transform().position(), {}};
  return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
  r.Base<Renderer>().Field("castShadows", &MeshRenderer::castShadows);
}

MeshRenderer& AddMesh(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto& renderer = object.AddComponent<MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.material = std::move(material);
  return renderer;
}

int CombineStaticMeshes(GameObject& root) {
  // Group by material in the order the materials first appear, so the result is stable.
  std::vector<std::shared_ptr<Material>> order;
  // Keyed by address, so its own iteration order could differ between runs.
  std::map<const Material*, std::vector<MeshBuilder::Part>> parts;
  std::vector<MeshRenderer*> combined;
  Matrix4x4 toRoot = root.transform().worldToLocalMatrix();
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->enabled() || !renderer->mesh || !renderer->material) continue;
    auto& list = parts[renderer->material.get()];
    if (list.empty()) order.push_back(renderer->material);
    // Root space is right because the holder, a child of root, gets root's placement applied again
    // when drawn.
    list.push_back({renderer->mesh.get(), toRoot * renderer->transform().localToWorldMatrix(), Color::White()});
    combined.push_back(renderer);
  }
  std::vector<std::pair<std::shared_ptr<Material>, std::shared_ptr<Mesh>>> made;
  for (const auto& material : order) {
    auto mesh = MeshBuilder::Merge(parts[material.get()]);
    mesh->Subdivide(2.0f);  // fine enough for lighting at the vertices
    made.emplace_back(material, mesh);
  }
  // This keeps the parts from being drawn twice. The new holders are enabled, so a second call
  // would merge them again.
  for (MeshRenderer* renderer : combined) renderer->SetEnabled(false);
  for (auto& [material, mesh] : made) {
    GameObject& holder = root.world().CreateObject("Combined " + material->name, &root);
    holder.transform().SetLocalPosition(Vector3::Zero());
    holder.transform().SetLocalRotation(Quaternion::Identity());
    holder.SetLayer(root.layer());
    AddMesh(holder, mesh, material);
  }
  return static_cast<int>(made.size());
}

}  // namespace platform
