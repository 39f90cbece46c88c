#pragma once
// Text standing in the scene (price signs, loot countdowns), drawn with the
// engine's built-in block font. The text lies in the object's x-y plane, read
// from the front (looking along the object's +z), centred on the object.

#include <string>

#include "platform/render/Renderer.h"

namespace platform {

class TextMesh : public Renderer {
  SKORRIN_COMPONENT(TextMesh)
 public:
  std::string text;
  Color color = Color::White();
  /// Height of a capital letter in metres.
  float characterSize = 0.2f;

  Bounds worldBounds() const override;
  static void Reflect(Reflector<TextMesh>& r);
};

}  // namespace platform
