/*
 * Keeps the table of built-in presets and the index of the one in force. The order of the table
 * carries meaning: a level is a position in it, and the starting level of 1 is Medium. The
 * header's current() subscripts the table with that index unchecked, so both setters store only
 * values inside it. SetLevel clamps what it is given, while SetLevelByName searches and leaves the
 * level alone when nothing matches.
 */
#include "platform/render/Quality.h"

#include <cctype>

#include "platform/core/Log.h"

namespace platform {

void QualityPreset::Reflect(Reflector<QualityPreset>& r) {
  r.Field("name", &QualityPreset::name)
      .Field("renderScale", &QualityPreset::renderScale)
      .Field("shadowMapSize", &QualityPreset::shadowMapSize)
      .Field("particleDensity", &QualityPreset::particleDensity)
      .Field("fogDistance", &QualityPreset::fogDistance)
      .Field("msaa", &QualityPreset::msaa)
      .Field("maxPointLights", &QualityPreset::maxPointLights)
      .Field("perPixelLighting", &QualityPreset::perPixelLighting)
      .Field("smoothUpscale", &QualityPreset::smoothUpscale);
}

// Tuned so that the default preset holds 90 frames per second at 1280 x 720 on
// a two-thread software renderer; the upper presets are for real GPUs.
QualitySettings::QualitySettings()
    : presets_{
          {.name = "Low", .renderScale = 0.4f, .shadowMapSize = 0, .particleDensity = 0.35f, .fogDistance = 28,
           .msaa = 0, .maxPointLights = 2, .perPixelLighting = false, .smoothUpscale = false},
          {.name = "Medium", .renderScale = 0.5f, .shadowMapSize = 0, .particleDensity = 0.6f, .fogDistance = 36,
           .msaa = 0, .maxPointLights = 4, .perPixelLighting = false, .smoothUpscale = false},
          {.name = "High", .renderScale = 0.75f, .shadowMapSize = 1024, .particleDensity = 1.0f, .fogDistance = 45,
           .msaa = 0, .maxPointLights = 8, .perPixelLighting = true},
          {.name = "Ultra", .renderScale = 1.0f, .shadowMapSize = 2048, .particleDensity = 1.0f, .fogDistance = 60,
           .msaa = 4, .maxPointLights = 8, .perPixelLighting = true},
      } {}

// The names come out in table order, so a position in this list can be handed to SetLevel.
std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (const auto& p : presets_) out.push_back(p.name);
  return out;
}

void QualitySettings::SetLevel(int index) {
  int last = static_cast<int>(presets_.size()) - 1;
  if (index < 0 || index > last) {
    // Logged before the clamp, so that the message shows the index that was asked for.
    Log::Warn("quality level ", index, " is outside 0..", last, "; clamped");
    // With four presets, -2 becomes 0 and 7 becomes 3.
    index = index < 0 ? 0 : last;
  }
  level_ = index;
}

bool QualitySettings::SetLevelByName(std::string_view name) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for the negative
    // values a plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  for (size_t i = 0; i < presets_.size(); ++i)
    if (lower(presets_[i].name) == lower(name)) {
      level_ = static_cast<int>(i);
      return true;
    }
  Log::Warn("unknown quality preset '", name, "'");
  return false;
}

// Clamps as SetLevel does, but without a log line. The reference points into the table itself, so
// an edit to the preset in force shows in current() at once.
QualityPreset& QualitySettings::preset(int index) {
  return presets_[static_cast<size_t>(Mathf::Clamp(index, 0, static_cast<int>(presets_.size()) - 1))];
}

}  // namespace platform
