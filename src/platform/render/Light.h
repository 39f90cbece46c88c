#pragma once
// Lights: one directional light (the moon through the windows) and point
// lights (lamps, muzzle flashes, explosions, fire). A light shines while it is
// enabled on an active object. A directional light shines along its object's
// forward; a point light fades to nothing at `range` metres.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class LightType { Directional, Point };

class Light : public Component {
  SKORRIN_COMPONENT(Light)
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  /// Only the directional light casts shadows, when the quality preset has them.
  bool shadows = true;

  static void Reflect(Reflector<Light>& r);
};

}  // namespace platform
