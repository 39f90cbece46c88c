#pragma once
// A label of the interface that shows one key of the text table in the
// current language, written each time it becomes enabled (a panel opening, a
// scene start) and again as soon as the language changes while it is shown.

#include <string>

#include "platform/core/Component.h"
#include "platform/kit/KeyMap.h"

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

/// The key cap of a button or slot on a desktop: the name of its action's
/// input in the current key map ("E", "Esc", "1"), read every frame so a
/// rebinding shows at once; hidden while the last input was a touch.
class KeyCap : public platform::Component {
  SKORRIN_COMPONENT(KeyCap)
 public:
  platform::InputAction action = platform::InputAction::Use;

  void OnEnable() override { OnUpdate(); }
  void OnUpdate() override;
  static void Reflect(platform::Reflector<KeyCap>& r);
};

}  // namespace content
