/*
 * Turns keys, key map actions and controller buttons into presses on named interface buttons. Each
 * Bind call adds one binding, and OnUpdate reads its input every frame, presses the first button
 * that accepts and remembers it in the binding's held reference. When the input is up again, that
 * remembered button is released with the same pointer id. OnDisable releases whatever is still
 * held.
 */
#include "platform/kit/KeyboardButtons.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {
// Each key, action and pad button presses as a pointer of its own, so two can hold two buttons.
int64_t PointerFor(Key key) { return -1000 - static_cast<int64_t>(key); }
// The bases lie 1000 apart, so the three kinds of id do not overlap: action 3 gives -2003, while
// key 3 gives -1003.
int64_t PointerFor(InputAction action) { return -2000 - static_cast<int64_t>(action); }
int64_t PointerFor(ControllerButton button) { return -3000 - static_cast<int64_t>(button); }
}  // namespace

void KeyboardButtons::Bind(Key key, std::vector<std::string> buttonObjects) {
  bindings_.push_back({key, InputAction::Count, std::nullopt, std::move(buttonObjects), {}});
}

void KeyboardButtons::Bind(InputAction action, std::vector<std::string> buttonObjects) {
  bindings_.push_back({Key::None, action, std::nullopt, std::move(buttonObjects), {}});
}

void KeyboardButtons::BindPad(ControllerButton button, std::vector<std::string> buttonObjects) {
  bindings_.push_back({Key::None, InputAction::Count, button, std::move(buttonObjects), {}});
}

// Tests the kinds in the same order as OnUpdate. The id of an action comes from the action and not
// from its current key, so a rebinding during a hold still releases with the pointer that pressed.
int64_t KeyboardButtons::PointerOf(const Binding& b) {
  if (b.pad) return PointerFor(*b.pad);
  return b.action != InputAction::Count ? PointerFor(b.action) : PointerFor(b.key);
}

void KeyboardButtons::OnUpdate() {
  UiSystem* ui = UiSystem::Current();
  if (!ui || Input::keyboardCaptured()) return;
  for (Binding& b : bindings_) {
    const int64_t pointer = PointerOf(b);
    bool down = false, held = false;
    if (b.pad) {
      // While a panel that keys and pads walk is open, only Start presses (the rest navigate).
      const bool navigating = ui->navigationScope() != nullptr && *b.pad != ControllerButton::Start;
      down = Input::GetControllerButtonDown(*b.pad) && !navigating;
      // Held ignores the navigation test on purpose of release: a button pressed before the panel
      // opened stays down until the pad button is really let go.
      held = Input::GetControllerButton(*b.pad);
    } else if (b.action != InputAction::Count) {
      // A key the interface used this frame (Esc closing a list) presses nothing here.
      const InputBinding input = KeyMap::Get(b.action);
      const bool consumed = input.kind == InputBinding::Kind::Key && ui->ConsumedKey(input.key);
      down = KeyMap::Pressed(b.action) && !consumed;
      held = KeyMap::Held(b.action);
    } else {
      down = Input::GetKeyDown(b.key) && !ui->ConsumedKey(b.key);
      held = Input::GetKey(b.key);
    }
    // Down lasts one frame, so if no button accepts the press now, holding the input longer does
    // not try again.
    if (down && !b.held) {
      for (const std::string& name : b.buttons) {
        GameObject* o = gameObject().world().Find(name);
        // An empty string means success for both calls. A button that is missing, not clickable or
        // refuses the press is passed over for the next name.
        if (o && ui->WhyNotClickable(*o).empty() && ui->Press(*o, pointer).empty()) {
          b.held = Ref<GameObject>(o);
          break;
        }
      }
    }
    if (!held && b.held) {
      GameObject* o = b.held.Get();
      // Cleared before Release, so the binding is already free while the release is handled.
      b.held.Reset();
      if (o) ui->Release(*o, pointer);
    }
  }
}

void KeyboardButtons::OnDisable() {
  UiSystem* ui = UiSystem::Current();
  for (Binding& b : bindings_) {
    if (GameObject* o = b.held.Get(); o && ui) ui->Release(*o, PointerOf(b));
    b.held.Reset();
  }
}

}  // namespace platform
