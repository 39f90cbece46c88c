#pragma once
// "HouseView": a scene of the house alone with a camera, to look at rooms
// while building them. `HouseViewer.level` (console: set View:HouseViewer.level 3)
// shows one level and puts the camera at its spawn point, eyes 1.65 m up; the
// camera's own transform can then be moved freely.

#include "platform/core/Component.h"

namespace platform {
class World;
}

namespace content {

class HouseViewer : public platform::Component {
  SKORRIN_COMPONENT(HouseViewer)
 public:
  int level() const { return level_; }
  /// Activates level `index` only and moves the camera to its spawn point.
  void SetLevel(int index);

  static void Reflect(platform::Reflector<HouseViewer>& r);

 private:
  int level_ = 0;
};

/// Registers the "HouseView" scene.
void RegisterHouseView(platform::World& world);

}  // namespace content
