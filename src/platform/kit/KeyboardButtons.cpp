#include "platform/kit/KeyboardButtons.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {
// Each key presses as a pointer of its own, so two keys can hold two buttons.
int64_t PointerFor(Key key) { return -1000 - static_cast<int64_t>(key); }
int64_t PointerFor(InputAction action) { return -2000 - static_cast<int64_t>(action); }
}  // namespace

void KeyboardButtons::Bind(Key key, std::vector<std::string> buttonObjects) {
  bindings_.push_back({key, InputAction::Count, std::move(buttonObjects), {}});
}

void KeyboardButtons::Bind(InputAction action, std::vector<std::string> buttonObjects) {
  bindings_.push_back({Key::None, action, std::move(buttonObjects), {}});
}

void KeyboardButtons::OnUpdate() {
  UiSystem* ui = UiSystem::Current();
  if (!ui || Input::keyboardCaptured()) return;
  for (Binding& b : bindings_) {
    const bool byAction = b.action != InputAction::Count;
    const int64_t pointer = byAction ? PointerFor(b.action) : PointerFor(b.key);
    // A key the interface used this frame (Esc closing a list) presses nothing here.
    const InputBinding input = byAction ? KeyMap::Get(b.action) : InputBinding::OfKey(b.key);
    const bool consumed = input.kind == InputBinding::Kind::Key && ui->ConsumedKey(input.key);
    const bool down = (byAction ? KeyMap::Pressed(b.action) : Input::GetKeyDown(b.key)) && !consumed;
    const bool held = byAction ? KeyMap::Held(b.action) : Input::GetKey(b.key);
    if (down && !b.held) {
      for (const std::string& name : b.buttons) {
        GameObject* o = gameObject().world().Find(name);
        if (o && ui->WhyNotClickable(*o).empty() && ui->Press(*o, pointer).empty()) {
          b.held = Ref<GameObject>(o);
          break;
        }
      }
    }
    if (!held && b.held) {
      GameObject* o = b.held.Get();
      b.held.Reset();
      if (o) ui->Release(*o, pointer);
    }
  }
}

void KeyboardButtons::OnDisable() {
  UiSystem* ui = UiSystem::Current();
  for (Binding& b : bindings_) {
    const int64_t pointer = b.action != InputAction::Count ? PointerFor(b.action) : PointerFor(b.key);
    if (GameObject* o = b.held.Get(); o && ui) ui->Release(*o, pointer);
    b.held.Reset();
  }
}

}  // namespace platform
