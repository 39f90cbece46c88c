#pragma once
// A label of the interface that shows one key of the text table in the
// current language, written each time it becomes enabled (a panel opening, a
// scene start) and again as soon as the language changes while it is shown.

#include <string>

#include "platform/core/Component.h"

namespace content {

class HudLabel : public platform::Component {
  SKORRIN_COMPONENT(HudLabel)
 public:
  std::string key;     // "PAUSE", "RESUME", ...
  std::string suffix;  // written after the text (" 3" for a numbered slot)

  void OnEnable() override { Refresh(); }
  void OnLateUpdate() override;
  /// Writes the key's text into the Text widget on the same object.
  void Refresh();
  static void Reflect(platform::Reflector<HudLabel>& r);

 private:
  int written_ = -1;  // the language version last written
};

}  // namespace content
