#pragma once
// PNG files of rendered frames.

#include <string>

#include "platform/render/Material.h"

namespace platform {

/// Writes an RGBA image (rows from the top) as PNG. False, with a log line, on failure.
bool WritePng(const PixelImage& image, const std::string& path);
/// Reads a PNG into RGBA (tests compare frames with it). False on failure.
bool ReadPng(const std::string& path, PixelImage& out);

}  // namespace platform
