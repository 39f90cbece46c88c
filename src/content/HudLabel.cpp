/*
 * Keeps interface texts current by polling: in its frame update each component compares the
 * present state with what it last wrote or shows, and changes its Text only on a difference. None
 * of them stores the widget, so each looks it up on its own object and does nothing when it is
 * missing.
 */
#include "content/HudLabel.h"

#include <algorithm>

#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace content {

void HudLabel::OnLateUpdate() {
  if (written_ != game::MultiLanguages::version()) Refresh();
}

void HudLabel::Refresh() {
  // Recorded before anything can fail, so a missing widget or key is not tried again every frame,
  // only at the next enabling or language change.
  written_ = game::MultiLanguages::version();
  platform::Text* text = GetComponent<platform::Text>();
  if (!text) return;
  if (auto found = game::MultiLanguages::FindKey(key)) {
    text->text = game::MultiLanguages::Text(*found) + suffix;
  } else if (platform::Log::Once("HudLabel " + key)) {
    platform::Log::Warn("HudLabel: no text ", key);
  }
}

void FitText::Fit() {
  platform::Text* text = GetComponent<platform::Text>();
  const auto* rect = GetComponent<platform::UiRect>();
  if (!text || !rect || text->text == fitted_) return;
  if (maxSize_ <= 0) maxSize_ = text->fontSize;
  if (auto* ui = platform::UiSystem::Current()) ui->Layout();
  const platform::Vector2 box = rect->size();
  platform::TextStyle style;
  style.alignment = text->alignment;
  style.wrap = text->wrap;
  style.lineSpacing = text->lineSpacing;
  float size = maxSize_;
  // From 52 with a minimum of 22 it tries 52, 50 and so on down to 24, then settles for 22 without
  // measuring it.
  for (; size > minSize; size -= 2) {
    style.fontSize = size;
    const platform::TextLayout layout = platform::FontAtlas::Shared().Layout(text->text, box, style);
    if (layout.size.x <= box.x && layout.size.y <= box.y) break;
  }
  text->fontSize = std::max(size, minSize);
  fitted_ = text->text;
}

void FitText::Reflect(platform::Reflector<FitText>& r) { r.Field("minSize", &FitText::minSize); }

void HudLabel::Reflect(platform::Reflector<HudLabel>& r) {
  r.Field("key", &HudLabel::key).Op("Refresh", &HudLabel::Refresh);
}

void KeyCap::OnUpdate() {
  platform::Text* text = GetComponent<platform::Text>();
  if (!text) return;
  const bool shown = !platform::Input::touchInput();
  if (shown) {
    std::string name = platform::KeyMap::Name(action);
    if (text->text != name) text->text = std::move(name);
  }
  // Only the Text is switched off; this component goes on updating and can show it again.
  if (text->enabled() != shown) text->SetEnabled(shown);
}

void KeyCap::Reflect(platform::Reflector<KeyCap>&) {}

}  // namespace content
