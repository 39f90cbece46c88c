#pragma once
// The look of an interface panel that opens and closes through its animation
// state machine: the shared panel controller (bool "Open"; "Opening" plays as
// it opens, "Opened" holds, the blend toward "Closing" plays as it closes),
// and `PanelMotion`, which fades the panel and slides it down into place
// following the machine's state. The interface manager reads only the
// machine; this is what the player sees of it.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
struct AnimatorController;
class GameObject;
}  // namespace platform

namespace content {

/// Seconds a panel takes to open, and to close.
constexpr float PanelOpenSeconds = 0.25f;
constexpr float PanelCloseSeconds = 0.2f;

/// The controller every panel of the game scene plays.
std::shared_ptr<const platform::AnimatorController> PanelController();

/// Gives `panel` the panel controller and its motion (a canvas group for the
/// fade is added when missing).
void MakeAnimatedPanel(platform::GameObject& panel);

class PanelMotion : public platform::Component {
  SKORRIN_COMPONENT(PanelMotion)
 public:
  /// Canvas units the panel travels while it fades in or out.
  float slide = 60;
  /// 0 closed .. 1 open, as last shown.
  float shown = 0;

  void OnEnable() override;
  void OnLateUpdate() override;
  static void Reflect(platform::Reflector<PanelMotion>& r);

 private:
  void Apply();
  platform::Vector2 restPosition_;
  bool haveRest_ = false;
};

}  // namespace content
