#pragma once
// Materials and the procedural textures they carry.
//
// A material is shared by every renderer that points at it (a change recolours
// them all, as a skin upgrade wants). Textures are made by our own code from a
// pattern and a seed: no image files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

enum class TexturePattern {
  None,
  WoodPlanks,
  Brick,
  Tiles,
  Concrete,
  Metal,
  ZombieSkin,
  BurntSkin,
  Gold,
  Camouflage,
  Carbon,
  // Sprites (alpha textures): soft round glow, star-shaped muzzle flash, smoke puff.
  Glow,
  MuzzleFlash,
  Smoke,
  // An alpha texture for decals: a ragged splash of blood with droplets.
  BloodSplat,
};

/// An RGBA8 image, rows from the top.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// Square texture of `size` pixels (a power of two) that tiles seamlessly.
/// One tile covers one metre of surface for the wall patterns.
PixelImage GenerateTexture(TexturePattern pattern, int size = 128, uint32_t seed = 1);

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  std::string name;
  Color baseColor = Color::White();
  /// Added after lighting: glowing skin, lamp shades, screens.
  Color emissive = Color::Black();
  TexturePattern texture = TexturePattern::None;
  /// Texture repeats per metre.
  float textureScale = 1.0f;
  BlendMode blend = BlendMode::Opaque;
  /// Lit by the lights (false: base colour as is, for signs and effects).
  bool lit = true;
  bool castsShadows = true;

  /// A process-unique number (draw batching and GPU caches use it).
  uint64_t id() const { return id_; }
  Material();
  Material(const Material& other);
  Material& operator=(const Material& other);

  static std::shared_ptr<Material> Make(std::string name, Color baseColor,
                                        TexturePattern texture = TexturePattern::None);

  static void Reflect(Reflector<Material>& r);
  static constexpr const char* StaticTypeName() { return "Material"; }

 private:
  uint64_t id_;
};

}  // namespace platform
