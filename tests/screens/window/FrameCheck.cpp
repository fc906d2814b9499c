// Checks pictures of the window for the camera's bare background: the share
// of pixels in the clear colour of a camera, which shows only where the
// scene has nothing to draw (the game's locations cover the whole view).
//   skate-frame-check MAX_SHARE FILE.png...   exit 1 when a picture passes MAX_SHARE
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "engine/gfx/Camera.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: skate-frame-check MAX_SHARE FILE.png...\n");
        return 2;
    }
    const double maxShare = std::atof(argv[1]);
    const engine::Color bg = engine::Camera().backgroundColor;
    const int want[3] = {static_cast<int>(std::lround(bg.r * 255)), static_cast<int>(std::lround(bg.g * 255)),
                         static_cast<int>(std::lround(bg.b * 255))};
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(argv[i], &w, &h, &n, 3);
        if (!px) {
            std::fprintf(stderr, "%s: not a readable PNG\n", argv[i]);
            return 2;
        }
        long matching = 0;
        for (long p = 0; p < static_cast<long>(w) * h; ++p) {
            const unsigned char* c = px + p * 3;
            if (std::abs(c[0] - want[0]) <= 6 && std::abs(c[1] - want[1]) <= 6 && std::abs(c[2] - want[2]) <= 6)
                ++matching;
        }
        stbi_image_free(px);
        const double share = static_cast<double>(matching) / (static_cast<double>(w) * h);
        std::printf("%s: %.1f%% bare background\n", argv[i], share * 100);
        if (share > maxShare) status = 1;
    }
    return status;
}
