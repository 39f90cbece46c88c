#pragma once
// The game's own icon — a boarded window at dusk with a zombie's hand reaching
// through the planks — drawn by code at any size, for the window and for the
// icon files the install puts beside the desktop entry.

#include "platform/render/Material.h"

namespace content {

/// A `size` x `size` RGBA image, rows from the top, transparent outside its rounded square.
platform::PixelImage DrawAppIcon(int size);

}  // namespace content
