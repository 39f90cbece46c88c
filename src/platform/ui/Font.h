#pragma once
// Text for the interface and 3D signs: a chain of fonts found through
// fontconfig (DejaVu Sans for Latin and Cyrillic, then Droid Sans Fallback for
// Chinese, Japanese and the common Korean syllables, then NanumGothic for the
// rest of Hangul, which Droid's Debian build lacks), glyphs rasterised on demand into one shared
// 8-bit atlas, and a layout that wraps and aligns text in a box.
//
// A glyph that no font of the chain has draws as a hollow box. A font that
// cannot be found is skipped with one log line; with no font at all every
// glyph is a box, so text still has a visible shape and a size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// One glyph placed by the layout: a quad in layout units (y up, origin at the
/// bottom left of the box) and its place in the atlas.
struct PlacedGlyph {
  Vector2 min, max;
  Vector2 uvMin, uvMax;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  Vector2 size;  // the extent of the laid-out lines
  int lines = 0;
};

struct TextStyle {
  float fontSize = 32;       // line height in layout units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // wrap at the box's width
  float lineSpacing = 1.0f;  // multiple of the line height
};

class FontAtlas {
 public:
  /// The process-wide chain, opened on first use.
  static FontAtlas& Shared();

  /// Lays `utf8` out in a box of `boxSize` layout units. `pixelsPerUnit` is the
  /// screen's pixels per layout unit: glyphs are rasterised at that density.
  TextLayout Layout(std::string_view utf8, Vector2 boxSize, const TextStyle& style, float pixelsPerUnit = 1.0f);

  /// True when some font of the chain has the code point.
  bool HasGlyph(char32_t codePoint) const;
  /// Names of the fonts in the chain that opened, in order.
  std::vector<std::string> FontNames() const;

  int atlasSize() const;
  /// The atlas as one byte of coverage per pixel, rows from the top.
  const std::vector<uint8_t>& atlasPixels() const;
  /// Changes whenever pixels are added or the atlas is rebuilt (upload again).
  uint64_t atlasVersion() const;

  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  struct Impl;

 private:
  FontAtlas();
  std::unique_ptr<Impl> impl_;
};

/// Code points of UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace platform
