#pragma once
// The aiming marks at the centre of the view: a crosshair while the player
// fires from the hip and has control (no panel open, not aiming down the
// sights), and a short hit marker each time a shot lands on a zombie.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class FirstPersonController;
class FirstPersonInput;
class GameObject;
}  // namespace platform

namespace content {

class CrosshairView : public platform::Component {
  SKORRIN_COMPONENT(CrosshairView)
 public:
  platform::Ref<platform::FirstPersonInput> input;
  platform::Ref<platform::FirstPersonController> controller;
  platform::Ref<platform::GameObject> crosshair;
  platform::Ref<platform::GameObject> hitMarker;
  /// Seconds the hit marker shows after a hit (real time: it shows in slow motion too).
  float markerSeconds = 0.2f;

  void OnStart() override;
  void OnLateUpdate() override;
  static void Reflect(platform::Reflector<CrosshairView>& r);

 private:
  uint64_t seenHits_ = 0;
  double markerUntil_ = -1;
};

}  // namespace content
