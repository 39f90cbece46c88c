#pragma once
// Desktop keys that press on-screen buttons: while a key is held, the first of
// its buttons that is shown and can be clicked is held down, and releasing the
// key releases (clicks) it — E for the context button shown (nail, shop,
// secret), Esc for the pause button. A binding names an action of the key map
// (so a rebinding moves it), a fixed key or a controller button. A button is
// named by its object; the bindings are the scene's.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/kit/KeyMap.h"

namespace platform {

class KeyboardButtons : public Component {
  SKORRIN_COMPONENT(KeyboardButtons)
 public:
  /// Buttons tried in order when `key` goes down.
  void Bind(Key key, std::vector<std::string> buttonObjects);
  /// Buttons tried in order when the input bound to `action` goes down.
  void Bind(InputAction action, std::vector<std::string> buttonObjects);
  /// The same for a controller button. While a panel that keys and pads walk
  /// is open, only Start still presses its buttons (the rest navigate).
  void BindPad(ControllerButton button, std::vector<std::string> buttonObjects);
  void OnUpdate() override;
  void OnDisable() override;
  static void Reflect(Reflector<KeyboardButtons>&) {}

 private:
  struct Binding {
    Key key = Key::None;
    InputAction action = InputAction::Count;  // Count: the fixed key or the pad button
    std::optional<ControllerButton> pad;
    std::vector<std::string> buttons;
    Ref<GameObject> held;
  };
  static int64_t PointerOf(const Binding& b);
  std::vector<Binding> bindings_;
};

}  // namespace platform
