#pragma once
// An on-screen frame-rate readout, shown while the player's display option
// asks for it: the frame time smoothed with a factor of 0.1, shown as the
// rounded rate ("60 fps") in light text with a shadow at the upper right of a
// strip 100 units above the bottom of the screen.

#include <string>

#include "platform/core/Component.h"

namespace game {

class FPSDisplay : public platform::Component {
  SKORRIN_COMPONENT(FPSDisplay)
 public:
  /// Smoothed frame time in seconds.
  float deltaTime = 0;

  struct Layout {
    int x, y, width, height, fontSize;
  };
  /// The readout's rectangle and font size on a screen of W x H units.
  static Layout LayoutFor(int screenWidth, int screenHeight);
  /// The text shown for a smoothed frame time; 0 fps before any frame.
  static std::string TextFor(float smoothedDeltaTime);

  void OnUpdate() override;
  void OnGui() override;

  static void Reflect(platform::Reflector<FPSDisplay>& r);
};

}  // namespace game
