#pragma once
// Full-screen effects of the camera on the same object: motion blur (each
// frame keeps `motionBlur` of the previous image, 0 = off, 0.92 = heavy
// smear) and a colour laid over the whole image (the flashbang's white-out;
// its alpha is clamped to 0..1).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class ImageEffects : public Component {
  SKORRIN_COMPONENT(ImageEffects)
 public:
  float motionBlur = 0.0f;
  Color overlay = Color::Clear();

  static void Reflect(Reflector<ImageEffects>& r);
};

}  // namespace platform
