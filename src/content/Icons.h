#pragma once
// Flat icons drawn by our code for shop rows and shortcut buttons: a few
// coloured rectangles on a transparent 128 x 64 image, registered by name
// with the interface's sprite library.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace content {

struct IconRect {
  float x0, y0, x1, y1;  // 0..1, y up
  uint8_t r, g, b;
};

void RegisterIcon(const std::string& name, std::initializer_list<IconRect> rects);

}  // namespace content
