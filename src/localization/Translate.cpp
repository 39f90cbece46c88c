/*
 * Keeps one binder alive, sets the language from the stored choice and puts table texts into
 * widgets found by name. The language itself is held in MultiLanguages and read when Bind fetches
 * its texts, so InitializeLanguage has to run before the panel operations. ChangeLanguage does not
 * go through Bind: it converts texts already in the scene from the old language to the new one.
 */
#include "localization/Translate.h"

#include <vector>

#include "gameplay/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Font.h"
#include "platform/ui/Widgets.h"

namespace game {

using platform::Text;

Translate* Translate::Current() { return current_.Get(); }

void Translate::OnCreate() {
  // A binder that lingers from an earlier world (tests) no longer counts.
  Translate* binder = current_.Get();
  // The flag stays true after the binder is gone, so the reference must also resolve to another
  // binder whose object is not marked. Otherwise this copy takes over the role.
  if (_isInitialized && binder && binder != this && !binder->gameObject().IsMarked()) {
    platform::Destroy(gameObject());
    return;
  }
  _isInitialized = true;
  current_ = this;
  platform::KeepAcrossLoads(gameObject());
}

void Translate::OnDestroy() {
  // A rejected copy is destroyed too and must not clear the reference to the surviving binder.
  if (current_.Get() == this) current_ = nullptr;
}

void Translate::ResetForTest() {
  _isInitialized = false;
  current_ = nullptr;
}

namespace {
// A letter of each language whose script needs a font beyond the Latin and
// Cyrillic one, with the language's English name.
struct ScriptNeed {
  std::string_view code, name;
  char32_t sample;
};
constexpr ScriptNeed ScriptNeeds[] = {{MultiLanguages::Korean, "Korean", U'\uAC8C'},    // 게
                                      {MultiLanguages::Japanese, "Japanese", U'\u3042'},  // あ
                                      {MultiLanguages::Chinese, "Chinese", U'\u5F00'}};   // 开

// Without a font for the language's script every text would be a box: this run
// shows English instead and says why. The stored choice stays.
void FallBackWithoutFont() {
  // One letter stands for its whole script. After the switch to English no later entry matches, so
  // a call logs at most one warning.
  for (const ScriptNeed& need : ScriptNeeds) {
    if (need.code != MultiLanguages::Language || platform::FontAtlas::Shared().HasGlyph(need.sample)) continue;
    platform::Log::Warn("no font for ", need.name, " text is installed (fonts-droid-fallback, fonts-nanum): ",
                        "the game starts in English");
    MultiLanguages::Language = std::string(MultiLanguages::English);
  }
}
}  // namespace

void Translate::InitializeLanguage() {
  if (platform::Prefs::Exists(PrefKeys::Language)) {
    MultiLanguages::SetLanguage(platform::Prefs::GetInt(PrefKeys::Language));
  } else {
    // The language is set first because GetLanguage supplies the index that is stored.
    MultiLanguages::Language = std::string(MultiLanguages::Chinese);
    platform::Prefs::SetInt(PrefKeys::Language, MultiLanguages::GetLanguage());
  }
  // Runs after the preference is written; earlier, a new installation without a Chinese font would
  // store English as its choice.
  FallBackWithoutFont();
}

void Translate::ChangeLanguage(int language) {
  const int from = MultiLanguages::GetLanguage();
  MultiLanguages::SetLanguage(language);
  const int to = MultiLanguages::GetLanguage();
  platform::Prefs::SetInt(PrefKeys::Language, to);
  // The choice is already stored by now, which matters even when both indexes are equal: after a
  // fallback from Japanese to English, picking English changes no text but must replace the stored
  // Japanese.
  if (from == to || !platform::World::HasCurrent()) return;
  for (Text* text : platform::World::Current().FindObjectsOfTypeIncludingInactive<Text>())
    if (auto again = MultiLanguages::Retranslate(text->text, from, to)) text->text = *again;
}

// Collects the widgets first and writes only when all were found. If TranslateShop finds
// InventoryText but not ShopText, it stops there, and InventoryText keeps its old text.
bool Translate::Bind(std::initializer_list<std::pair<std::string_view, TextKey>> bindings) {
  std::vector<Text*> widgets;
  for (const auto& [name, key] : bindings) {
    platform::GameObject* object = platform::Find(name);
    Text* text = object ? object->GetComponent<Text>() : nullptr;
    if (!text) {
      platform::Log::Warn("no active text named ", name, " to bind");
      return false;
    }
    widgets.push_back(text);
  }
  size_t i = 0;
  for (const auto& binding : bindings) widgets[i++]->text = MultiLanguages::Text(binding.second);
  return true;
}

void Translate::TranslateMenu() {
  Bind({{"StartText", TextKey::START_GAME}, {"SettingsText", TextKey::SETTINGS}, {"QualityText", TextKey::QUALITY}});
}
void Translate::TranslateShop() {
  Bind({{"InventoryText", TextKey::INVENTORY}, {"ShopText", TextKey::SHOP}, {"CloseText", TextKey::CLOSE}});
}
void Translate::TranslateInGameMenu() {
  Bind({{"PauseText", TextKey::PAUSE}, {"ResumeText", TextKey::RESUME}, {"MainMenuText", TextKey::MAIN_MENU}});
}
void Translate::TranslateModalWindow() { Bind({{"RestartText", TextKey::RESTART_GAME}}); }
void Translate::TranslateTutorial() { Bind({{"SkipText", TextKey::SKIP}, {"Header", TextKey::TUTORIAL}}); }
void Translate::TranslateLevelShopWindow() { Bind({{"YesText", TextKey::YES}, {"NoText", TextKey::NO}}); }
void Translate::TranslateRateWindow() {
  Bind({{"RateText", TextKey::RATE_US}, {"RateYesText", TextKey::RATE_YES}, {"LaterText", TextKey::RATE_LATER}});
}
// Three panels share the name CloseText and a lookup yields a single object, so only one of them
// should be active during the call.
void Translate::TranslatePlankShop() { Bind({{"PlankShopText", TextKey::PLANK_SHOP}, {"CloseText", TextKey::CLOSE}}); }
void Translate::TranslateSkinsShop() { Bind({{"SkinsShopText", TextKey::SKINS_SHOP}, {"CloseText", TextKey::CLOSE}}); }

void Translate::Reflect(platform::Reflector<Translate>& r) {
  r.Op("InitializeLanguage", &Translate::InitializeLanguage)
      .Op("TranslateMenu", &Translate::TranslateMenu)
      .Op("TranslateShop", &Translate::TranslateShop)
      .Op("TranslateInGameMenu", &Translate::TranslateInGameMenu)
      .Op("TranslateModalWindow", &Translate::TranslateModalWindow)
      .Op("TranslateTutorial", &Translate::TranslateTutorial)
      .Op("TranslateLevelShopWindow", &Translate::TranslateLevelShopWindow)
      .Op("TranslateRateWindow", &Translate::TranslateRateWindow)
      .Op("TranslatePlankShop", &Translate::TranslatePlankShop)
      .Op("TranslateSkinsShop", &Translate::TranslateSkinsShop);
}

}  // namespace game
