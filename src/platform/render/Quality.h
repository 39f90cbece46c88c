#pragma once
// The quality presets: what each level of the settings list changes. The
// render system reads the current preset every frame, so a switch applies at
// once (render scale, shadows, MSAA, fog distance, particle density).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"

namespace platform {

struct QualityPreset {
  std::string name;
  /// Fraction of the window's pixels the world is drawn at, before scaling up.
  float renderScale = 1.0f;
  /// Shadow map size in texels; 0 for no shadows.
  int shadowMapSize = 0;
  /// Fraction of particles that emitters spawn (the particle system reads it).
  float particleDensity = 1.0f;
  /// Distance in metres at which fog hides everything.
  float fogDistance = 40.0f;
  /// Samples per pixel (0 or 1: none).
  int msaa = 0;
  /// Point lights that shine at once (the nearest to the main camera win).
  int maxPointLights = 4;
  /// Light each pixel (true) or each vertex, which is cheaper.
  bool perPixelLighting = true;
  /// Filter the scaled image smoothly; off, each drawn pixel becomes a block
  /// (cheaper, and crisp at a scale of one half).
  bool smoothUpscale = true;

  static void Reflect(Reflector<QualityPreset>& r);
};

class QualitySettings {
 public:
  /// The built-in presets: Low, Medium, High, Ultra.
  QualitySettings();

  static constexpr int DefaultLevel = 1;

  const std::vector<QualityPreset>& presets() const { return presets_; }
  std::vector<std::string> names() const;
  int level() const { return level_; }
  const QualityPreset& current() const { return presets_[static_cast<size_t>(level_)]; }
  /// Switches at once. An index outside the list is clamped into it and logged.
  void SetLevel(int index);
  /// False (and no change) for an unknown name; names compare without case.
  bool SetLevelByName(std::string_view name);
  /// The preset being edited (tests, tuning from the console).
  QualityPreset& preset(int index);

 private:
  std::vector<QualityPreset> presets_;
  int level_ = DefaultLevel;
};

}  // namespace platform
