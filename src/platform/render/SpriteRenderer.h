#pragma once
// A flat textured quad in the world: muzzle flashes, glows. With `billboard`
// it turns to face the camera; otherwise it lies in its object's x-y plane.

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace platform {

class SpriteRenderer : public Renderer {
  SKORRIN_COMPONENT(SpriteRenderer)
 public:
  TexturePattern sprite = TexturePattern::MuzzleFlash;
  Color color = Color::White();
  /// Width and height in metres (multiplied by the object's scale).
  Vector2 size{0.4f, 0.4f};
  bool billboard = true;
  BlendMode blend = BlendMode::Additive;

  Bounds worldBounds() const override;
  static void Reflect(Reflector<SpriteRenderer>& r);
};

}  // namespace platform
