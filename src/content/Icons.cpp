/*
 * Paints a list of rectangles into an RGBA image by testing each pixel's centre, then registers
 * the image under a name.
 */
#include "content/Icons.h"

#include "platform/ui/UiSystem.h"

namespace content {

void RegisterIcon(const std::string& name, std::initializer_list<IconRect> rects) {
  platform::SpriteImage image;
  image.width = 128;
  image.height = 64;
  image.rgba.assign(static_cast<size_t>(image.width * image.height * 4), 0);
  // Later rectangles overwrite earlier ones where they overlap.
  for (const IconRect& r : rects)
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width);
        // Flips the row so v grows upwards: row 0 gives 1 - 0.5 / 64, about 0.992.
        const float v = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
        if (u < r.x0 || u > r.x1 || v < r.y0 || v > r.y1) continue;
        uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
        p[0] = r.r;
        p[1] = r.g;
        p[2] = r.b;
        p[3] = 255;
      }
  platform::SpriteLibrary::Register(name, std::move(image));
}

}  // namespace content
