#pragma once
// The settings panel's graphics-quality list over the engine's quality
// presets. Each start of the panel re-applies the stored "QualityLevel" (or
// stores the engine's current level on a first start) and selects it; picking
// an entry switches the engine at once and stores the index.

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
class Dropdown;
class QualitySettings;
}  // namespace platform

namespace game {

class Translate;

class SettingsManager : public platform::Component {
  SKORRIN_COMPONENT(SettingsManager)
 public:
  platform::Ref<platform::Dropdown> qualityDropdown;
  /// The quality index shown when the panel started.
  int qualityLevel = 0;
  float resolutionWidth = 0, resolutionHeight = 0;  // not used
  platform::Ref<Translate> translate;               // not used

  void OnCreate() override;
  void OnStart() override;

  /// The value-change handler of the list.
  void OnQualityChanged(int value);

  /// The list's label of a preset: the text "QUALITY_" + its name in capitals
  /// ("QUALITY_LOW"), or the name itself when the table has no such text.
  static std::string QualityLabel(std::string_view presetName);

  /// The engine's presets (those of the world's render system), or null.
  static platform::QualitySettings* Quality();

  static void Reflect(platform::Reflector<SettingsManager>& r);
};

}  // namespace game
