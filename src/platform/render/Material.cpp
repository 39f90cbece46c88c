/*
 * Computes procedural RGBA textures from nothing but a pattern, a size and a seed, and gives each
 * material object its own id. GenerateTexture walks the pixels and asks Shade for a colour at each
 * centre; Shade builds it from hashed random values and layered noise, and ToByte packs the
 * result. No generator state is kept between pixels, so the same arguments give the same image on
 * each call. The one shared state is the atomic id counter that the material constructors advance.
 */
#include "platform/render/Material.h"

#include <atomic>
#include <cmath>

namespace platform {

namespace {

// Starts at 1 and fetch_add returns the old value, so the first material gets id 1 and materials
// built on different threads still get different ids.
std::atomic<uint64_t> nextMaterialId{1};

// Relies on unsigned wrap-around. The shifts fold high bits into the low ones, which matters
// because Random01 keeps only the low 24.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// 24 bits fit a float exactly; the result runs from 0 to 1 with both ends included.
float Random01(uint32_t x, uint32_t y, uint32_t seed) { return (Hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Smooth value noise that wraps every `period` cells, so the texture tiles.
float Noise(float x, float y, int period, uint32_t seed) {
  // floor, not a cast, so a negative coordinate still lands in the cell below it and the fraction
  // stays in 0..1.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  // Eases the fraction so the slope is zero at cell borders and no creases show: 0.25 becomes
  // 0.15625, 0.5 stays 0.5.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto cell = [&](int cx, int cy) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 4,
    // cell -1 becomes 3 and cell 4 becomes 0. The period must not be zero.
    return Random01(static_cast<uint32_t>(((cx % period) + period) % period),
                    static_cast<uint32_t>(((cy % period) + period) % period), seed);
  };
  float a = cell(x0, y0), b = cell(x0 + 1, y0), c = cell(x0, y0 + 1), d = cell(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Noise in octaves; u, v in 0..1 of the tile.
float Fractal(float u, float v, int baseCells, int octaves, uint32_t seed) {
  float sum = 0, amplitude = 0.5f, total = 0;
  int cells = baseCells;
  for (int o = 0; o < octaves; ++o) {
    // The cell count is both scale and period, so u = 1 wraps to the cells of u = 0 in each
    // octave. The seed offset keeps octaves from repeating one another.
    sum += amplitude * Noise(u * cells, v * cells, cells, seed + o * 101);
    total += amplitude;
    amplitude *= 0.5f;
    cells *= 2;
  }
  // Brings the sum back to 0..1; three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. Needs at least
  // one octave.
  return sum / total;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Color Scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// Expects u and v in 0..1: several patterns find their cell by an int cast, which equals floor
// only for values that are not negative.
Color Shade(TexturePattern pattern, float u, float v, uint32_t seed) {
  switch (pattern) {
    case TexturePattern::None:
      return Color::White();
    case TexturePattern::WoodPlanks: {
      // Four planks per metre running along u, each with its own tone and grain.
      float row = v * 4;
      int plank = static_cast<int>(row);
      float inPlank = row - plank;
      float tone = 0.75f + 0.25f * Random01(plank, 7, seed);
      float grain = Fractal(u * 0.25f + plank * 0.37f, inPlank * 0.25f, 4, 3, seed + plank);
      float stripes = 0.5f + 0.5f * std::sin((inPlank * 6 + grain * 8) * Mathf::Pi);
      float gap = inPlank < 0.05f ? 0.45f : 1.0f;
      return Scale(Mix(Color(0.55f, 0.36f, 0.2f), Color(0.72f, 0.5f, 0.3f), stripes * 0.6f + grain * 0.4f),
                   tone * gap);
    }
    case TexturePattern::Brick: {
      // Bricks of 25 x 8 cm with staggered rows and mortar lines.
      float row = v * 12.5f;
      int r = static_cast<int>(row);
      float col = u * 4 + (r % 2) * 0.5f;
      int c = static_cast<int>(col);
      float fu = col - c, fv = row - r;
      // The joints come out about equally wide: 0.04 of 25 cm is 1 cm, 0.1 of 8 cm is 0.8 cm.
      bool mortar = fu < 0.04f || fv < 0.1f;
      if (mortar) return Color(0.62f, 0.6f, 0.56f);
      // In odd rows the half-brick shift lets c reach 4; the mask turns it into 0, so the brick
      // cut by the tile's edge has one tone on both sides.
      float tone = 0.8f + 0.2f * Random01(c & 3, r, seed);
      float dirt = Fractal(u, v, 8, 2, seed);
      return Scale(Color(0.6f, 0.24f, 0.17f), tone * (0.85f + 0.3f * dirt));
    }
    case TexturePattern::Tiles: {
      // 25 cm square tiles, cream with grout.
      float fu = u * 4 - std::floor(u * 4), fv = v * 4 - std::floor(v * 4);
      if (fu < 0.04f || fv < 0.04f) return Color(0.55f, 0.55f, 0.5f);
      float tone = 0.92f + 0.08f * Random01(static_cast<int>(u * 4), static_cast<int>(v * 4), seed);
      return Scale(Color(0.93f, 0.9f, 0.8f), tone);
    }
    case TexturePattern::Concrete: {
      float n = Fractal(u, v, 4, 4, seed);
      float grit = Random01(static_cast<int>(u * 128), static_cast<int>(v * 128), seed) > 0.97f ? 0.8f : 1.0f;
      return Scale(Color(0.55f, 0.55f, 0.53f), (0.8f + 0.35f * n) * grit);
    }
    case TexturePattern::Metal: {
      float brushed = Fractal(u * 0.125f, v, 16, 3, seed);
      return Scale(Color(0.62f, 0.64f, 0.66f), 0.85f + 0.25f * brushed);
    }
    case TexturePattern::ZombieSkin: {
      float blotch = Fractal(u, v, 4, 3, seed);
      // Veins follow the line where a second noise field crosses 0.5, darkening the band from 0.47
      // to 0.53.
      float veins = std::fabs(Fractal(u, v, 8, 2, seed + 9) - 0.5f) < 0.03f ? 0.7f : 1.0f;
      return Scale(Mix(Color(0.42f, 0.5f, 0.38f), Color(0.55f, 0.56f, 0.5f), blotch), veins);
    }
    case TexturePattern::BurntSkin: {
      float char_ = Fractal(u, v, 6, 3, seed);
      Color c = Mix(Color(0.08f, 0.06f, 0.05f), Color(0.35f, 0.2f, 0.12f), char_);
      // Only the top of the noise range glows, blending in from zero at 0.7 to at most 0.6 at 1.
      if (char_ > 0.7f) c = Mix(c, Color(0.8f, 0.3f, 0.1f), (char_ - 0.7f) * 2);
      return c;
    }
    case TexturePattern::Gold: {
      float sheen = 0.5f + 0.5f * std::sin((u + v) * 4 * Mathf::Pi + Fractal(u, v, 4, 2, seed) * 3);
      return Mix(Color(0.7f, 0.5f, 0.12f), Color(1.0f, 0.85f, 0.4f), sheen);
    }
    case TexturePattern::Camouflage: {
      float n = Fractal(u, v, 3, 3, seed);
      if (n < 0.38f) return Color(0.22f, 0.26f, 0.15f);
      if (n < 0.5f) return Color(0.42f, 0.36f, 0.22f);
      if (n < 0.62f) return Color(0.33f, 0.42f, 0.22f);
      return Color(0.12f, 0.12f, 0.1f);
    }
    case TexturePattern::Carbon: {
      // A twill weave: alternating diagonal bundles.
      int cu = static_cast<int>(u * 16), cv = static_cast<int>(v * 16);
      // Diagonals alternate in pairs: cu + cv of 0 or 1 runs across, 2 or 3 does not, 4 or 5 does
      // again.
      bool across = ((cu + cv) / 2) % 2 == 0;
      float f = across ? u * 16 - cu : v * 16 - cv;
      float shine = 0.5f + 0.5f * std::sin(f * Mathf::Pi);
      return Scale(Color(0.16f, 0.16f, 0.18f), 0.6f + 0.6f * shine);
    }
    case TexturePattern::Glow: {
      float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
      float a = Mathf::Clamp01(1 - d);
      return {1, 1, 1, a * a};
    }
    case TexturePattern::MuzzleFlash: {
      float dx = u - 0.5f, dy = v - 0.5f;
      float d = std::sqrt(dx * dx + dy * dy) * 2;
      float angle = std::atan2(dy, dx);
      // Six points: the reach is 1 at angle 0 and falls to 0.35 at 30 degrees. It never gets
      // lower, so the division below cannot meet zero.
      float star = 0.35f + 0.65f * std::pow(std::fabs(std::cos(angle * 3)), 6.0f);
      float a = Mathf::Clamp01(1 - d / star);
      return {1, 0.85f + 0.15f * a, 0.5f + 0.5f * a, a};
    }
    case TexturePattern::Smoke: {
      float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
      float n = Fractal(u, v, 4, 3, seed);
      return {1, 1, 1, Mathf::Clamp01((1 - d) * (0.6f + 0.8f * n))};
    }
    case TexturePattern::BloodSplat: {
      // A blot whose rim wobbles with the angle, and droplets thrown around it;
      // the alpha falls to zero well inside the tile's edge, so it never tiles.
      float dx = u - 0.5f, dy = v - 0.5f;
      float d = std::sqrt(dx * dx + dy * dy) * 2;
      float angle = std::atan2(dy, dx);
      // The angle is multiplied by whole numbers, and the noise is read along a circle, so the rim
      // closes without a step where atan2 jumps from pi to -pi.
      float rim = 0.42f + 0.1f * std::sin(angle * 5 + static_cast<float>(seed)) + 0.06f * std::sin(angle * 11) +
                  0.12f * Fractal(0.5f + 0.35f * std::cos(angle), 0.5f + 0.35f * std::sin(angle), 4, 2, seed);
      float blot = Mathf::Clamp01((rim - d) * 14);
      float drops = 0;
      for (uint32_t i = 0; i < 9; ++i) {
        // Depends on the index and seed alone, so each pixel sees the same nine droplets. Their
        // centres lie 0.22 to 0.34 from the middle of the tile.
        float a = Random01(i, 1, seed) * 6.2832f, r = 0.55f + 0.3f * Random01(i, 2, seed);
        float size = 0.025f + 0.035f * Random01(i, 3, seed);
        float px = 0.5f + 0.5f * r * std::cos(a) * 0.8f, py = 0.5f + 0.5f * r * std::sin(a) * 0.8f;
        float dd = std::sqrt((u - px) * (u - px) + (v - py) * (v - py));
        drops = std::max(drops, Mathf::Clamp01((size - dd) * 60));
      }
      // Leaves alpha untouched up to d = 0.75, then fades it to zero at d = 1.
      float edge = Mathf::Clamp01((1 - d) * 4);
      float shade = 0.75f + 0.25f * Fractal(u, v, 8, 2, seed + 7);
      return {shade, shade, shade, std::max(blot, drops) * edge};
    }
  }
  // Reached only by a pattern value that has no case above.
  return Color::White();
}

// Clamps first, since shades scaled above 1 would otherwise wrap in the byte; rounds, so 0.5 gives
// 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255)); }

}  // namespace

PixelImage GenerateTexture(TexturePattern pattern, int size, uint32_t seed) {
  PixelImage image;
  // Zero or negative sizes yield a single pixel instead of an empty image.
  if (size < 1) size = 1;
  image.width = image.height = size;
  image.pixels.resize(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling at pixel centres keeps u and v off 0 and 1; size 4 gives 0.125, 0.375, 0.625 and
      // 0.875.
      Color c = Shade(pattern, (x + 0.5f) / size, (y + 0.5f) / size, seed);
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = ToByte(c.r);
      p[1] = ToByte(c.g);
      p[2] = ToByte(c.b);
      p[3] = ToByte(c.a);
    }
  return image;
}

Material::Material() : id_(nextMaterialId.fetch_add(1)) {}
// A copy is a separate material with a fresh id. The fields are listed by hand, so a new one must
// be added here and in operator= or copies will miss it.
Material::Material(const Material& other)
    : name(other.name),
      baseColor(other.baseColor),
      emissive(other.emissive),
      texture(other.texture),
      textureScale(other.textureScale),
      blend(other.blend),
      lit(other.lit),
      castsShadows(other.castsShadows),
      id_(nextMaterialId.fetch_add(1)) {}
// The target keeps its own id while its contents change, so an unchanged id does not mean
// unchanged values.
Material& Material::operator=(const Material& other) {
  uint64_t keep = id_;
  name = other.name;
  baseColor = other.baseColor;
  emissive = other.emissive;
  texture = other.texture;
  textureScale = other.textureScale;
  blend = other.blend;
  lit = other.lit;
  castsShadows = other.castsShadows;
  id_ = keep;
  return *this;
}

std::shared_ptr<Material> Material::Make(std::string name, Color baseColor, TexturePattern texture) {
  auto material = std::make_shared<Material>();
  material->name = std::move(name);
  material->baseColor = baseColor;
  material->texture = texture;
  return material;
}

void Material::Reflect(Reflector<Material>& r) {
  r.Field("name", &Material::name)
      .Field("baseColor", &Material::baseColor)
      .Field("emissive", &Material::emissive)
      .Field("texture", &Material::texture)
      .Field("textureScale", &Material::textureScale)
      .Field("lit", &Material::lit);
}

}  // namespace platform
