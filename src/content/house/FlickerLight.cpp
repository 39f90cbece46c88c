#include "content/house/FlickerLight.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"

namespace content {

namespace {
// A hash of a whole number to 0..1.
float Noise(uint32_t n) {
  n ^= n >> 16;
  n *= 0x7feb352dU;
  n ^= n >> 15;
  n *= 0x846ca68bU;
  n ^= n >> 16;
  return static_cast<float>(n & 0xffffffU) / static_cast<float>(0xffffffU);
}
}  // namespace

float FlickerLight::FactorAt(double seconds) const {
  // Time in slices of a twentieth of a second; a slice of a stuttering second
  // either drops out or dims, the others burn with a faint hum.
  auto slice = static_cast<int64_t>(std::floor(seconds * 20.0));
  auto second = static_cast<uint32_t>(slice / 20);
  float hum = 0.92f + 0.08f * std::sin(static_cast<float>(seconds) * 13.0f + static_cast<float>(seed));
  if (Noise(second * 2654435761U + seed) >= unsteadiness) return hum;
  float r = Noise(static_cast<uint32_t>(slice) * 2246822519U + seed * 3266489917U);
  if (r < 0.3f) return 0.05f;
  if (r < 0.6f) return 0.45f * hum;
  return hum;
}

void FlickerLight::OnUpdate() {
  const float factor = FactorAt(platform::Time::time());
  if (auto* light = GetComponent<platform::Light>()) light->intensity = baseIntensity * factor;
  if (auto* hum = GetComponent<platform::AudioSource>()) hum->volume = humVolume * factor;
}

void FlickerLight::Reflect(platform::Reflector<FlickerLight>& r) {
  r.Field("baseIntensity", &FlickerLight::baseIntensity)
      .Field("unsteadiness", &FlickerLight::unsteadiness)
      .Field("seed", &FlickerLight::seed)
      .Field("humVolume", &FlickerLight::humVolume);
}

}  // namespace content
