/*
 * Lets a key act as a finger on an on-screen button. OnUpdate presses the first usable button
 * bound to a key that went down and remembers it in `held`; that same button is released when the
 * key is up or the component is disabled.
 */
#include "platform/kit/KeyboardButtons.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {
// Each key presses as a pointer of its own, so two keys can hold two buttons.
int64_t PointerFor(Key key) { return -1000 - static_cast<int64_t>(key); }
}  // namespace

void KeyboardButtons::Bind(Key key, std::vector<std::string> buttonObjects) {
  bindings_.push_back({key, std::move(buttonObjects), {}});
}

void KeyboardButtons::OnUpdate() {
  UiSystem* ui = UiSystem::Current();
  if (!ui || Input::keyboardCaptured()) return;
  for (Binding& b : bindings_) {
    if (Input::GetKeyDown(b.key) && !b.held) {
      for (const std::string& name : b.buttons) {
        GameObject* o = gameObject().world().Find(name);
        // An empty string from either call counts as success; otherwise the next name is tried.
        if (o && ui->WhyNotClickable(*o).empty() && ui->Press(*o, PointerFor(b.key)).empty()) {
          b.held = Ref<GameObject>(o);
          break;
        }
      }
    }
    // Tests the key's state, not its release event, so a release missed during keyboard capture is
    // caught up later.
    if (!Input::GetKey(b.key) && b.held) {
      GameObject* o = b.held.Get();
      b.held.Reset();
      if (o) ui->Release(*o, PointerFor(b.key));
    }
  }
}

void KeyboardButtons::OnDisable() {
  UiSystem* ui = UiSystem::Current();
  for (Binding& b : bindings_) {
    if (GameObject* o = b.held.Get(); o && ui) ui->Release(*o, PointerFor(b.key));
    b.held.Reset();
  }
}

}  // namespace platform
