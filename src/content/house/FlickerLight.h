#pragma once
// A lamp whose bulb is failing: its light dims and drops out now and then.
// The flicker is a fixed pattern of the game time and the seed, so two lamps
// with different seeds never pulse together and a replay looks the same.
// A hum on the lamp's audio source, if it has one, follows the light.

#include <cstdint>

#include "platform/core/Component.h"

namespace content {

class FlickerLight : public platform::Component {
  SKORRIN_COMPONENT(FlickerLight)
 public:
  /// Intensity of the light when the bulb burns steadily.
  float baseIntensity = 1.0f;
  /// Share of the time the bulb stutters (0 steady, 1 always).
  float unsteadiness = 0.35f;
  uint32_t seed = 1;
  /// Volume of the bulb's hum (an audio source on the lamp) when it burns steadily.
  float humVolume = 0.25f;

  void OnUpdate() override;
  /// The light's factor (0..1) at `seconds` of game time.
  float FactorAt(double seconds) const;

  static void Reflect(platform::Reflector<FlickerLight>& r);
};

}  // namespace content
