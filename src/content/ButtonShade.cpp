#include "content/ButtonShade.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace content {

using namespace platform;

void ButtonShade::OnLateUpdate() {
  const Button* button = GetComponent<Button>();
  const bool shade = button && !button->IsInteractable();
  if (shade == shaded_) return;
  shaded_ = shade;
  // Labels keep their own colour; only their alpha follows the button.
  for (Text* label : GetComponentsInChildren<Text>(true)) {
    label->color.a = shade ? dimmed : 1;
  }
}

void ButtonShade::Reflect(Reflector<ButtonShade>& r) { r.Field("dimmed", &ButtonShade::dimmed); }

}  // namespace content
