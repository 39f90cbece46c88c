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

/// Lowers the font size of the Text on the same object, in steps of 2 down
/// to `minSize`, until its text fits the box as the font lays it out; each new
/// text starts again from the size the widget was built with.
class FitText : public platform::Component {
  SKORRIN_COMPONENT(FitText)
 public:
  float minSize = 20;

  void OnLateUpdate() override { Fit(); }
  void Fit();
  static void Reflect(platform::Reflector<FitText>& r);

 private:
  float maxSize_ = 0;
  std::string fitted_;
};

}  // namespace content
