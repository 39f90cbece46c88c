/*
 * Looks the key up in the text table and copies its text into the Text widget beside it; an
 * unknown key leaves the widget as it was and is logged once per key.
 */
#include "content/HudLabel.h"

#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace content {

void HudLabel::Refresh() {
  platform::Text* text = GetComponent<platform::Text>();
  if (!text) return;
  if (auto found = game::MultiLanguages::FindKey(key)) {
    text->text = game::MultiLanguages::Text(*found);
  } else if (platform::Log::Once("HudLabel " + key)) {
    platform::Log::Warn("HudLabel: no text ", key);
  }
}

void HudLabel::Reflect(platform::Reflector<HudLabel>& r) {
  r.Field("key", &HudLabel::key).Op("Refresh", &HudLabel::Refresh);
}

}  // namespace content
