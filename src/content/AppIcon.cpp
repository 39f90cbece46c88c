#include "content/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

struct Colour {
  float r, g, b, a;
};

Colour Lerp(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Signed distances in icon units (0..1, y down): negative inside.
float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float radius) {
  const float qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A box of half size (hw, hh) turned by `angle` radians about its centre.
float TurnedBox(float x, float y, float cx, float cy, float hw, float hh, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float dx = x - cx, dy = y - cy;
  return RoundedBox(c * dx + s * dy, -s * dx + c * dy, 0, 0, hw, hh, 0.004f);
}

float Capsule(float x, float y, float ax, float ay, float bx, float by, float radius) {
  const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
  const float t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  return std::hypot(px - vx * t, py - vy * t) - radius;
}

// The colour of the icon at one point.
Colour Sample(float x, float y) {
  Colour c{0, 0, 0, 0};
  if (RoundedBox(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.18f) > 0) return c;
  // The dusk sky: a glowing red horizon under a dark violet top.
  c = Lerp(Colour{0.16f, 0.05f, 0.14f, 1}, Colour{0.78f, 0.16f, 0.08f, 1}, (y - 0.05f) / 0.8f);
  // A low moon.
  if (std::hypot(x - 0.70f, y - 0.30f) < 0.10f) c = Colour{0.98f, 0.86f, 0.62f, 1};
  // The window frame and its dark opening.
  if (RoundedBox(x, y, 0.5f, 0.52f, 0.36f, 0.36f, 0.03f) < 0 && RoundedBox(x, y, 0.5f, 0.52f, 0.29f, 0.29f, 0.01f) > 0)
    c = Colour{0.20f, 0.12f, 0.08f, 1};
  // The hand: a palm with spread fingers reaching up out of a torn sleeve.
  float hand = RoundedBox(x, y, 0.50f, 0.71f, 0.085f, 0.075f, 0.04f);
  hand = std::min(hand, Capsule(x, y, 0.50f, 0.76f, 0.50f, 1.05f, 0.062f));
  const float fingers[5][4] = {{0.44f, 0.72f, 0.33f, 0.61f}, {0.45f, 0.66f, 0.40f, 0.45f},
                               {0.49f, 0.65f, 0.48f, 0.41f}, {0.54f, 0.65f, 0.57f, 0.42f},
                               {0.57f, 0.67f, 0.64f, 0.49f}};
  for (const auto& f : fingers) hand = std::min(hand, Capsule(x, y, f[0], f[1], f[2], f[3], 0.027f));
  if (hand < 0) c = hand > -0.012f ? Colour{0.12f, 0.20f, 0.10f, 1} : Colour{0.50f, 0.66f, 0.36f, 1};
  const float tear = 0.86f + 0.025f * std::sin(x * 70.0f);
  if (y > tear && std::abs(x - 0.5f) < 0.10f) c = Colour{0.22f, 0.20f, 0.30f, 1};
  // Two planks nailed across the window, over the hand.
  const float planks[2] = {0.62f, -0.55f};
  for (float angle : planks) {
    const float d = TurnedBox(x, y, 0.5f, 0.54f, 0.40f, 0.055f, angle);
    if (d < 0) {
      const float grain = 0.06f * std::sin((x * std::cos(angle) + y * std::sin(angle)) * 90.0f);
      c = d > -0.010f ? Colour{0.30f, 0.17f, 0.08f, 1} : Colour{0.70f + grain, 0.46f + grain, 0.22f, 1};
    }
  }
  // Nails.
  const float nails[4][2] = {{0.272f, 0.378f}, {0.728f, 0.702f}, {0.261f, 0.686f}, {0.739f, 0.394f}};
  for (const auto& n : nails)
    if (std::hypot(x - n[0], y - n[1]) < 0.02f) c = Colour{0.82f, 0.82f, 0.86f, 1};
  return c;
}

}  // namespace

platform::PixelImage DrawAppIcon(int size) {
  platform::PixelImage image;
  size = std::clamp(size, 1, 1024);
  image.width = image.height = size;
  image.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  constexpr int Samples = 4;  // per axis: smooth edges at every size
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Colour sum{0, 0, 0, 0};
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx) {
          const Colour s = Sample((px + (sx + 0.5f) / Samples) / size, (py + (sy + 0.5f) / Samples) / size);
          sum = {sum.r + s.r * s.a, sum.g + s.g * s.a, sum.b + s.b * s.a, sum.a + s.a};
        }
      uint8_t* out = &image.pixels[(static_cast<size_t>(py) * size + px) * 4];
      const float a = sum.a / (Samples * Samples);
      auto channel = [&](float premultiplied) {
        return static_cast<uint8_t>(std::lround(std::clamp(sum.a > 0 ? premultiplied / sum.a : 0.0f, 0.0f, 1.0f) * 255));
      };
      out[0] = channel(sum.r);
      out[1] = channel(sum.g);
      out[2] = channel(sum.b);
      out[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
  }
  return image;
}

}  // namespace content
