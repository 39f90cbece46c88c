/*
 * Moves RGBA frames between memory and PNG files through stb, with four bytes per pixel and no
 * padding between rows.
 */
#include "platform/render/Screenshot.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"

namespace platform {

bool WritePng(const PixelImage& image, const std::string& path) {
  // The encoder reads height rows of width * 4 bytes, so the buffer must match exactly: a 2 x 3
  // image needs 24 bytes. The cast makes the product size_t before it can overflow an int.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    Log::Error("screenshot: no frame to write to ", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    Log::Error("screenshot: cannot write ", path);
    return false;
  }
  Log::Info("screenshot written: ", path, " (", image.width, "x", image.height, ")");
  return true;
}

bool ReadPng(const std::string& path, PixelImage& out) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb convert to four channels whatever the file holds, so the copy below uses
  // 4 and not `channels`.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace platform
