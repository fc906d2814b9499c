/*
 * Checks the arguments and hands the pixels to stb_image_write, compiled privately into this unit.
 */
#include "engine/render/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              bool bottomUp) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4) || path.empty())
        return false;
    int stride = width * channels;
    const uint8_t* first = pixels;
    // Rows are tightly packed. For 4 x 3 RGB pixels the stride is 12, so the bottom-up walk starts
    // at byte 24 and steps by -12 back to byte 0.
    if (bottomUp) {
        // A negative stride walks the rows from the last one up, without a copy.
        first = pixels + static_cast<size_t>(stride) * static_cast<size_t>(height - 1);
        stride = -stride;
    }
    return stbi_write_png(path.c_str(), width, height, channels, first, stride) != 0;
}

}  // namespace engine
