#pragma once
// The blocker in a door opening: its collider stands exactly while its
// renderer shows. The game shows and hides only the renderer when a door
// opens or closes, so the way through opens with it.

#include "platform/core/Component.h"

namespace content {

class DoorBlocker : public platform::Component {
  SKORRIN_COMPONENT(DoorBlocker)
 public:
  void OnEnable() override { Sync(); }
  void OnUpdate() override { Sync(); }
  /// Sets the collider's enabled flag to the renderer's.
  void Sync();

  static void Reflect(platform::Reflector<DoorBlocker>& r) { r.Op("Sync", &DoorBlocker::Sync); }
};

}  // namespace content
