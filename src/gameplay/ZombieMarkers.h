#pragma once
// Marks the zombies left in a running wave once the wave is nearly done: when
// at most `fewLeft` are still to be killed, or none has died for
// `quietSeconds`, every living zombie gets a marker over its head, drawn
// through walls, and an arrow at the screen's edge while it is out of view.
// A zombie standing still in the dark yard can then always be found.
//
// Lives on a stretched widget object under the HUD; makes its markers as
// child widgets and drives an off-screen indicator on its own object.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class OffScreenIndicator;
}

namespace game {

class ZombieMarkers : public platform::Component {
  SKORRIN_COMPONENT(ZombieMarkers)
 public:
  int fewLeft = 2;
  float quietSeconds = 30;
  float markerSize = 56;        // canvas units
  float headHeight = 2.1f;      // metres above a zombie's feet
  platform::Color color{1, 0.25f, 0.2f, 0.95f};

  void OnCreate() override;
  void OnLateUpdate() override;
  void OnDisable() override;

  /// The zombies marked after the last update, and how many of their markers
  /// showed on screen (the rest point from the screen's edge).
  int marked() const { return static_cast<int>(marked_.size()); }
  int markersOnScreen() const { return onScreen_; }
  /// Seconds of the running wave since the last death.
  float quietFor() const { return quiet_; }
  static void Reflect(platform::Reflector<ZombieMarkers>& r);

 private:
  void Clear();
  std::vector<platform::Ref<platform::GameObject>> marked_;
  std::vector<platform::Ref<platform::GameObject>> widgets_;
  platform::Ref<platform::OffScreenIndicator> arrows_;
  int onScreen_ = 0;
  int lastCount_ = -1;
  float quiet_ = 0;
};

}  // namespace game
