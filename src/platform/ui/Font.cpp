/*
 * Turns UTF-8 text into quads textured from one shared coverage atlas. Construction opens a chain
 * of fonts; a code point goes to the first font that has it, and a box stands in when none does.
 * Layout decodes the text, breaks it into lines and places glyphs, which are rasterised on first
 * use and cached by code point and pixel size. Packing a new glyph can grow or empty the atlas and
 * so outdate texture coordinates computed earlier in the same pass; Layout then runs a second
 * pass. Size, pixels and version belong together: after a version change, read them all again.
 */
#include "platform/ui/Font.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace platform {

// A malformed sequence costs one U+FFFD and a step of a single byte, so decoding resumes at the
// next possible lead byte. The pair C3 A9 gives 3 from the lead, then (3 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes, read from the lead byte's top bits. A stray continuation
    // byte, or a lead of F8 and above, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is rejected here, which also keeps the reads of
    // s[i + k] below within bounds.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest value each length may encode. It rejects overlong forms: C0 80 would decode to
    // 0, below 0x80, and gives two U+FFFD instead.
    const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

// `info` keeps a pointer into the buffer of `bytes`, so both must live together. Moving the struct
// keeps that buffer; a copy's `info` would still point into the original.
struct LoadedFont {
  std::string name;
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

// A zero width or height means there is nothing to draw; the advance still counts.
struct GlyphEntry {
  int font = -1;        // -1: the box drawn for a missing glyph
  float advance = 0;    // pixels
  int x0 = 0, y0 = 0;   // bitmap box relative to the pen on the baseline (y down)
  int width = 0, height = 0;
  int atlasX = 0, atlasY = 0;
};

// A line may break before such a character without a space. Hangul syllables (AC00 to D7A3) lie
// outside the ranges, so Korean wraps at spaces as Latin does.
bool IsBreakableIdeograph(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x3000 && c <= 0x30FF);
}

#ifdef __EMSCRIPTEN__
// The browser build bundles the chain's fonts, subset to the game's texts.
std::vector<std::pair<const char*, std::string>> FindFontFiles() {
  return {{"DejaVu Sans", "/fonts/DejaVuSans.ttf"},
          {"Droid Sans Fallback", "/fonts/DroidSansFallbackFull.ttf"},
          {"NanumGothic", "/fonts/NanumGothic.ttf"}};
}
#else
std::string FindFontFile(FcConfig* config, const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return {};
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  // The path string belongs to `match`, so it is copied here before `match` is destroyed. An empty
  // result means the family was not found.
  std::string file;
  if (match) {
    FcChar8* matchedFamily = nullptr;
    FcChar8* path = nullptr;
    // fontconfig always answers with something; only the family asked for counts.
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family)) == 0 &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

std::vector<std::pair<const char*, std::string>> FindFontFiles() {
  // A configuration of our own, released after the lookups, rather than
  // fontconfig's process-wide one that lives until exit.
  FcConfig* config = FcInitLoadConfigAndFonts();
  std::vector<std::pair<const char*, std::string>> files;
  // The order is the priority, since FontFor takes the first font that fits. Without a
  // configuration every path is empty, and Open reports each family as not found.
  for (const char* family : {"DejaVu Sans", "Droid Sans Fallback", "NanumGothic"})
    files.emplace_back(family, config ? FindFontFile(config, family) : std::string());
  if (config) FcConfigDestroy(config);
  return files;
}
#endif

}  // namespace

struct FontAtlas::Impl {
  std::vector<LoadedFont> fonts;
  std::unordered_map<uint64_t, GlyphEntry> glyphs;
  // Must be declared before `pixels`: members initialise in that order, and Impl() computes the
  // buffer's length from it.
  int size = 1024;
  std::vector<uint8_t> pixels;
  uint64_t version = 1;
  // The packer fills shelves from left to right. The cursor is the top left of the next free slot,
  // and shelfHeight is the tallest glyph on the current shelf.
  int cursorX = 1, cursorY = 1, shelfHeight = 0;
  bool rebuilt = false;  // set when the atlas was cleared during a layout

  Impl() : pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0) {}

  void Open() {
    for (const auto& [family, file] : FindFontFiles()) {
      if (file.empty()) {
        Log::Warn("font ", family, " not found; text falls back to the next font");
        continue;
      }
      std::ifstream in(file, std::ios::binary);
      LoadedFont font;
      font.name = family;
      // A file that cannot be opened leaves `bytes` empty, and the test below skips it like a
      // broken font.
      font.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (font.bytes.empty() ||
          !stbtt_InitFont(&font.info, font.bytes.data(), stbtt_GetFontOffsetForIndex(font.bytes.data(), 0))) {
        Log::Warn("font ", family, " at ", file, " cannot be read; skipped");
        continue;
      }
      fonts.push_back(std::move(font));
    }
    if (fonts.empty()) Log::Warn("no font found: every glyph draws as a box");
  }

  // Glyph index 0 is a font's own missing glyph, so it counts as not found and the search goes on
  // down the chain.
  int FontFor(char32_t cp) const {
    for (size_t i = 0; i < fonts.size(); ++i)
      if (stbtt_FindGlyphIndex(&fonts[i].info, static_cast<int>(cp)) != 0) return static_cast<int>(i);
    return -1;
  }

  float Scale(int font, int px) const {
    return stbtt_ScaleForPixelHeight(&fonts[static_cast<size_t>(font)].info, static_cast<float>(px));
  }

  // The first font alone sets the metrics, so a fallback glyph does not change the line height.
  // Descent is negative. Without fonts, 20 px gives 16 and -4, a line of 20.
  void LineMetrics(int px, float& ascent, float& descent, float& gap) const {
    if (fonts.empty()) {
      ascent = 0.8f * px;
      descent = -0.2f * px;
      gap = 0;
      return;
    }
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&fonts[0].info, &a, &d, &g);
    float s = Scale(0, px);
    ascent = a * s;
    descent = d * s;
    gap = g * s;
  }

  // Entries must go together with the pixels, because they hold atlas positions. References
  // returned by Glyph end here too.
  void Clear() {
    std::fill(pixels.begin(), pixels.end(), 0);
    glyphs.clear();
    cursorX = cursorY = 1;
    shelfHeight = 0;
    ++version;
    rebuilt = true;
  }

  // Finds a free w by h slot with a blank pixel between neighbours: at cursorX 1 a 20 pixel glyph
  // moves the cursor to 22. A full shelf starts a new one below. A full atlas doubles from 1024 to
  // 2048, and after that it is emptied. Returns false when the glyph exceeds the current atlas
  // even on its own.
  bool Reserve(int w, int h, int& x, int& y) {
    if (w + 2 > size || h + 2 > size) return false;
    if (cursorX + w + 1 > size) {
      cursorX = 1;
      cursorY += shelfHeight + 1;
      shelfHeight = 0;
    }
    if (cursorY + h + 1 > size) {
      if (size < 2048) {
        // Grow once: keep the rows, widen each.
        int bigger = size * 2;
        // Glyphs keep their pixel positions, so the cached entries stay valid; only coordinates
        // already divided by the old size are wrong.
        std::vector<uint8_t> grown(static_cast<size_t>(bigger) * static_cast<size_t>(bigger), 0);
        for (int row = 0; row < size; ++row)
          std::copy_n(&pixels[static_cast<size_t>(row) * static_cast<size_t>(size)], size,
                      &grown[static_cast<size_t>(row) * static_cast<size_t>(bigger)]);
        pixels = std::move(grown);
        size = bigger;
        cursorX = 1;
        cursorY += shelfHeight + 1;
        shelfHeight = 0;
        ++version;
        rebuilt = true;  // every UV changed with the size
        return Reserve(w, h, x, y);
      }
      Clear();
    }
    x = cursorX;
    y = cursorY;
    cursorX += w + 1;
    shelfHeight = std::max(shelfHeight, h);
    return true;
  }

  // Returns the cached glyph or rasterises it now. The reference lasts until the atlas is cleared,
  // which a later call may do.
  const GlyphEntry& Glyph(char32_t cp, int px) {
    // The low 16 bits hold the pixel size, which Layout clamps to 4..256, so two sizes of a
    // character cannot collide.
    uint64_t key = (uint64_t(cp) << 16) | uint64_t(px);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    GlyphEntry g;
    g.font = FontFor(cp);
    if (g.font >= 0) {
      const stbtt_fontinfo& info = fonts[static_cast<size_t>(g.font)].info;
      float s = Scale(g.font, px);
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
      g.advance = advance * s;
      int x0, y0, x1, y1;
      stbtt_GetCodepointBitmapBox(&info, static_cast<int>(cp), s, s, &x0, &y0, &x1, &y1);
      g.x0 = x0;
      g.y0 = y0;
      g.width = std::max(0, x1 - x0);
      g.height = std::max(0, y1 - y0);
      if (g.width > 0 && g.height > 0 && Reserve(g.width, g.height, g.atlasX, g.atlasY)) {
        // `pixels` and `size` must be read after Reserve, which may have replaced both. `size` is
        // the stride from one row to the next.
        stbtt_MakeCodepointBitmap(&info,
                                  &pixels[static_cast<size_t>(g.atlasY) * static_cast<size_t>(size) +
                                          static_cast<size_t>(g.atlasX)],
                                  g.width, g.height, size, s, s, static_cast<int>(cp));
        ++version;
      } else {
        // Blank characters such as the space end here, and so do glyphs that found no slot. They
        // keep their advance, so the text after them stays in place.
        g.width = g.height = 0;
      }
    } else if (cp == ' ' || cp == '\t') {
      g.advance = 0.3f * px;
    } else {
      // A hollow box, so a missing glyph is seen rather than silently dropped.
      g.width = std::max(3, static_cast<int>(0.55f * px));
      g.height = std::max(4, static_cast<int>(0.7f * px));
      // At 32 px the box is 17 by 22 with a 2 pixel border, and the pen advances 21.8.
      g.advance = g.width + std::max(1.0f, 0.15f * px);
      g.x0 = static_cast<int>(0.07f * px);
      // Stands the box on the baseline, as y counts downwards here.
      g.y0 = -g.height;
      if (Reserve(g.width, g.height, g.atlasX, g.atlasY)) {
        int border = std::max(1, px / 16);
        for (int yy = 0; yy < g.height; ++yy)
          for (int xx = 0; xx < g.width; ++xx) {
            bool edge = xx < border || yy < border || xx >= g.width - border || yy >= g.height - border;
            if (edge)
              pixels[static_cast<size_t>(g.atlasY + yy) * static_cast<size_t>(size) +
                     static_cast<size_t>(g.atlasX + xx)] = 255;
          }
        ++version;
      } else {
        g.width = g.height = 0;
      }
    }
    // Inserted only after Reserve, which may have emptied the map; an entry added earlier would be
    // lost.
    return glyphs.emplace(key, g).first->second;
  }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) { impl_->Open(); }
// Defined here because deleting the unique_ptr needs the complete Impl.
FontAtlas::~FontAtlas() = default;

// Layout changes the shared atlas without a lock, so calls must not overlap.
FontAtlas& FontAtlas::Shared() {
  static FontAtlas atlas;
  return atlas;
}

bool FontAtlas::HasGlyph(char32_t cp) const { return impl_->FontFor(cp) >= 0; }

std::vector<std::string> FontAtlas::FontNames() const {
  std::vector<std::string> names;
  for (const auto& f : impl_->fonts) names.push_back(f.name);
  return names;
}

int FontAtlas::atlasSize() const { return impl_->size; }
const std::vector<uint8_t>& FontAtlas::atlasPixels() const { return impl_->pixels; }
uint64_t FontAtlas::atlasVersion() const { return impl_->version; }

TextLayout FontAtlas::Layout(std::string_view utf8, Vector2 boxSize, const TextStyle& style, float pixelsPerUnit) {
  Impl& im = *impl_;
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) pixelsPerUnit = 1;
  float fontSize = std::isfinite(style.fontSize) ? style.fontSize : 0;
  // A negative or zero font size ends up at 4 pixels.
  const int px = std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 4, 256);
  // Scales back from the pixel size really used, so rounding and clamping do not change the text's
  // size in the box. A font size of 400 at density 1 is rasterised at 256 and stretched by 1.5625.
  const float unitsPerPixel = fontSize > 0 ? fontSize / px : 1.0f / pixelsPerUnit;
  const std::u32string text = DecodeUtf8(utf8);

  for (int attempt = 0; attempt < 2; ++attempt) {
    im.rebuilt = false;
    // Break into lines, in pixels.
    struct Line {
      size_t begin, end;
      float width;
    };
    std::vector<Line> lines;
    const float maxWidth = boxSize.x / unitsPerPixel;
    size_t lineBegin = 0;
    float width = 0;
    size_t lastBreak = std::u32string::npos;  // index where the next line may start
    float widthAtBreak = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c == '\n') {
        lines.push_back({lineBegin, i, width});
        lineBegin = i + 1;
        width = 0;
        lastBreak = std::u32string::npos;
        continue;
      }
      if (IsBreakableIdeograph(c) && i > lineBegin) {
        lastBreak = i;
        widthAtBreak = width;
      }
      float advance = im.Glyph(c, px).advance;
      // `i > lineBegin` puts at least one character on each line, even in a box narrower than a
      // glyph. With glyphs 10 wide and room for 50, "ab cdef" overflows at e: the line breaks at
      // index 3, and c and d carry a width of 20 to the next line.
      if (style.wrap && i > lineBegin && width + advance > maxWidth && c != ' ') {
        if (lastBreak != std::u32string::npos && lastBreak > lineBegin) {
          lines.push_back({lineBegin, lastBreak, widthAtBreak});
          float carried = 0;
          for (size_t k = lastBreak; k < i; ++k) carried += im.Glyph(text[k], px).advance;
          lineBegin = lastBreak;
          width = carried;
        } else {
          lines.push_back({lineBegin, i, width});
          lineBegin = i;
          width = 0;
        }
        lastBreak = std::u32string::npos;
      }
      width += advance;
      if (c == ' ') {
        lastBreak = i + 1;
        widthAtBreak = width - advance;
      }
    }
    // The last line is added even when empty, so empty text counts one line and a final newline
    // opens another.
    lines.push_back({lineBegin, text.size(), width});

    float ascent, descent, gap;
    im.LineMetrics(px, ascent, descent, gap);
    const float lineHeight = (ascent - descent + gap) * style.lineSpacing;
    const float totalHeight = lineHeight * static_cast<float>(lines.size());
    const float boxW = boxSize.x / unitsPerPixel, boxH = boxSize.y / unitsPerPixel;
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    // The top edge of the first line, y up. For a box 100 high and text 40 high it is 100, 70 or
    // 40. Taller text runs over the box.
    float top = row == 0 ? boxH : row == 1 ? (boxH + totalHeight) / 2 : totalHeight;

    TextLayout layout;
    layout.lines = static_cast<int>(lines.size());
    float widest = 0;
    const float atlas = static_cast<float>(im.size);
    for (size_t l = 0; l < lines.size(); ++l) {
      const Line& line = lines[l];
      // Trailing spaces do not count for alignment.
      size_t end = line.end;
      float lineWidth = line.width;
      while (end > line.begin && text[end - 1] == ' ') lineWidth -= im.Glyph(text[--end], px).advance;
      widest = std::max(widest, lineWidth);
      float x = column == 0 ? 0 : column == 1 ? (boxW - lineWidth) / 2 : boxW - lineWidth;
      const float baseline = top - ascent - lineHeight * static_cast<float>(l);
      for (size_t i = line.begin; i < end; ++i) {
        const GlyphEntry& g = im.Glyph(text[i], px);
        if (g.width > 0 && g.height > 0) {
          PlacedGlyph placed;
          // Flips the glyph's y-down box: with y0 -20 and height 22 it reaches from 2 below the
          // baseline to 20 above.
          placed.min = Vector2{(x + g.x0) * unitsPerPixel, (baseline - (g.y0 + g.height)) * unitsPerPixel};
          placed.max = Vector2{(x + g.x0 + g.width) * unitsPerPixel, (baseline - g.y0) * unitsPerPixel};
          // The atlas stores rows from the top, so uvMin.y belongs to the quad's upper edge,
          // placed.max.y.
          placed.uvMin = Vector2{g.atlasX / atlas, g.atlasY / atlas};
          placed.uvMax = Vector2{(g.atlasX + g.width) / atlas, (g.atlasY + g.height) / atlas};
          layout.glyphs.push_back(placed);
        }
        x += g.advance;
      }
    }
    layout.size = Vector2{widest * unitsPerPixel, totalHeight * unitsPerPixel};
    if (!im.rebuilt) return layout;  // else the atlas moved under us: lay out once more
  }
  // Both passes disturbed the atlas, so no coordinates can be relied on and the text is left out
  // this time.
  return {};
}

}  // namespace platform
