#pragma once
// A label of the interface that shows one key of the text table in the
// current language, written each time it becomes enabled (a panel opening, a
// scene start), so a language chosen later shows at the next opening.

#include <string>

#include "platform/core/Component.h"

namespace content {

class HudLabel : public platform::Component {
  SKORRIN_COMPONENT(HudLabel)
 public:
  std::string key;  // "PAUSE", "RESUME", ...

  void OnEnable() override { Refresh(); }
  /// Writes the key's text into the Text widget on the same object.
  void Refresh();
  static void Reflect(platform::Reflector<HudLabel>& r);
};

}  // namespace content
