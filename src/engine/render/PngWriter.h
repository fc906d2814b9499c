#pragma once
// PNG files of pixel buffers (screenshots).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes `channels` (3 RGB or 4 RGBA) bytes per pixel, rows top first unless
// `bottomUp` (as OpenGL reads them back). False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              bool bottomUp = false);

}  // namespace engine
