#pragma once
// A banner panel (wave start, wave survived) whose button closes it and lets
// time run again.

#include "platform/core/Component.h"

namespace game {

class startPanel : public platform::Component {
  SKORRIN_COMPONENT(startPanel)
 public:
  /// Deactivates the panel's own object; time scale 1.
  void Ok();
  static void Reflect(platform::Reflector<startPanel>& r);
};

}  // namespace game
