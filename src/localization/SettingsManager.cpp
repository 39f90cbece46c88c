/*
 * Fills a drop-down list with the render system's quality presets and keeps the engine level, the
 * stored index and the selected entry in step. Creation finds the list, the start fills it and
 * attaches the change handler, and from then on a pick goes through that handler. An entry's
 * position in the list serves as the preset's index.
 */
#include "localization/SettingsManager.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "gameplay/PrefKeys.h"
#include "localization/MultiLanguages.h"
#include "localization/Translate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"

namespace game {

using platform::Prefs::Exists;
using platform::Prefs::GetInt;
using platform::Prefs::SetInt;

platform::QualitySettings* SettingsManager::Quality() {
  auto* render = platform::World::Current().GetSystem<platform::RenderSystem>();
  return render ? &render->quality() : nullptr;
}

void SettingsManager::OnCreate() {
  // A list already assigned is kept; the lookup by name only fills an empty reference.
  if (!qualityDropdown) {
    platform::GameObject* list = platform::Find("QualityDropdown");
    qualityDropdown = list ? list->GetComponent<platform::Dropdown>() : nullptr;
  }
  if (!qualityDropdown) platform::Log::Warn("settings: no QualityDropdown");
  translate = Translate::Current();
}

void SettingsManager::OnStart() {
  platform::Dropdown* list = qualityDropdown.Get();
  platform::QualitySettings* quality = Quality();
  if (!list || !quality) return;
  list->ClearOptions();
  const int count = static_cast<int>(quality->presets().size());
  if (Exists(PrefKeys::QualityLevel)) {
    quality->SetLevel(GetInt(PrefKeys::QualityLevel));  // clamps and logs a stored index outside the list
  } else {
    SetInt(PrefKeys::QualityLevel, quality->level());
  }
  // The presets' names are the engine's; the list shows them in the player's language.
  std::vector<std::string> labels;
  for (const std::string& name : quality->names()) labels.push_back(QualityLabel(name));
  list->AddOptions(labels);
  // SetLevel limits the engine's level but the stored index stays as it was, so it is limited
  // again here: with 3 presets a stored 9 selects entry 2.
  qualityLevel = std::clamp(GetInt(PrefKeys::QualityLevel), 0, count - 1);
  list->SetValueWithoutNotify(qualityLevel);
  // The handler holds a Ref rather than a bare pointer, so a list that outlives this component
  // gets null and does nothing.
  list->onValueChanged.push_back([ref = platform::Ref<SettingsManager>(this)](int value) {
    if (SettingsManager* self = ref.Get()) self->OnQualityChanged(value);
  });
  list->RefreshShownValue();
}

std::string SettingsManager::QualityLabel(std::string_view presetName) {
  std::string key = "QUALITY_";
  // toupper is undefined for negative values other than EOF, hence the unsigned char cast. Spaces
  // stay: "Very High" gives "QUALITY_VERY HIGH".
  for (char c : presetName) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return MultiLanguages::TextOf(key, presetName);
}

void SettingsManager::OnQualityChanged(int value) {
  platform::QualitySettings* quality = Quality();
  if (!quality) return;
  quality->SetLevel(value);
  SetInt(PrefKeys::QualityLevel, value);
}

void SettingsManager::Reflect(platform::Reflector<SettingsManager>& r) {
  r.Field("qualityDropdown", &SettingsManager::qualityDropdown)
      .Field("qualityLevel", &SettingsManager::qualityLevel)
      .Op("OnQualityChanged", &SettingsManager::OnQualityChanged);
}

}  // namespace game
