#pragma once
// A wave banner (wave start, wave survived): a strip at the top of the view
// that shows for `showSeconds` of game time and then deactivates its own
// object. It has no button and catches no pointer, so the fight goes on under
// it; while a panel is open it gives way and goes at once.

#include "platform/core/Component.h"

namespace platform {
class Text;
}

namespace game {

class GUIManager;

class startPanel : public platform::Component {
  SKORRIN_COMPONENT(startPanel)
 public:
  /// Seconds the banner stays once activated.
  float showSeconds = 4;
  /// Optional: written with the running wave's number each time it shows.
  platform::Ref<platform::Text> waveTitle;

  void OnEnable() override;
  void OnUpdate() override;
  /// Deactivates the panel's own object; time scale 1.
  void Ok();
  /// Seconds shown so far in this showing.
  float shownSeconds() const { return shown_; }
  static void Reflect(platform::Reflector<startPanel>& r);

 private:
  float shown_ = 0;
  platform::Ref<GUIManager> gui_;
};

}  // namespace game
