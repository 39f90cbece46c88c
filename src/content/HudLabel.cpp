#include "content/HudLabel.h"

#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace content {

void HudLabel::OnLateUpdate() {
  if (written_ != game::MultiLanguages::version()) Refresh();
}

void HudLabel::Refresh() {
  written_ = game::MultiLanguages::version();
  platform::Text* text = GetComponent<platform::Text>();
  if (!text) return;
  if (auto found = game::MultiLanguages::FindKey(key)) {
    text->text = game::MultiLanguages::Text(*found) + suffix;
  } else if (platform::Log::Once("HudLabel " + key)) {
    platform::Log::Warn("HudLabel: no text ", key);
  }
}

void HudLabel::Reflect(platform::Reflector<HudLabel>& r) {
  r.Field("key", &HudLabel::key).Op("Refresh", &HudLabel::Refresh);
}

}  // namespace content
