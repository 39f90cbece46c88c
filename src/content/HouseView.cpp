/*
 * Builds a scene with just the house and a tagged camera, then shows one level at a time. The
 * build is ended before SetLevel(0) runs, and the reflected "level" property goes through the same
 * setter, so a console change moves the camera too.
 */
#include "content/HouseView.h"

#include <string>

#include "content/House.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace content {

using namespace platform;

void HouseViewer::SetLevel(int index) {
  World& world = gameObject().world();
  GameObject* spawn = nullptr;
  // Numbering has no gaps, so the first missing root ends the loop. An index without a root hides
  // every level and leaves level_ and the camera as they were.
  for (int i = 0;; ++i) {
    GameObject* root = world.FindIncludingInactive("Level_" + std::to_string(i));
    if (!root) break;
    root->SetActive(i == index);
    if (i == index) {
      level_ = index;
      spawn = world.Find("Player_Spawn_Level_" + std::to_string(i));
    }
  }
  if (!spawn) return;
  transform().SetPosition(spawn->transform().position() + Vector3{0, 1.65f, 0});
  transform().SetRotation(spawn->transform().rotation() * Quaternion::Euler(8, 0, 0));
}

void HouseViewer::Reflect(Reflector<HouseViewer>& r) {
  r.Property("level", &HouseViewer::level, &HouseViewer::SetLevel);
}

void RegisterHouseView(World& world) {
  world.RegisterScene("HouseView", [](World& w) {
    w.BeginBuild();
    BuildHouse(w);
    GameObject& view = w.CreateObject("View");
    view.SetTag("MainCamera");
    auto& camera = view.AddComponent<Camera>();
    camera.fieldOfView = 70;
    view.AddComponent<HouseViewer>();
    w.EndBuild();
    view.GetComponent<HouseViewer>()->SetLevel(0);
  });
}

}  // namespace content
