// Draws the game's desktop icon: a half-pipe seen from the side under a blue
// sky with a board in the air, on a rounded square. Every pixel is computed
// here (4x4 samples each), so the icon needs no art files.
//   icongen --out DIR [--size N]...   writes DIR/skate-N.png for each size (default 48 128 256)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Signed distance to a rounded box centred at the origin.
float RoundedBox(float x, float y, float hw, float hh, float r) {
    const float qx = std::fabs(x) - hw + r, qy = std::fabs(y) - hh + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The ramp's surface height (v grows downwards) at u: flat decks at the
// copings, quarter pipes down to a flat bottom.
float RampSurface(float u) {
    constexpr float kCoping = 0.60f, kRadius = 0.22f, kLeft = 0.08f, kRight = 0.92f;
    if (u <= kLeft || u >= kRight) return kCoping;
    const float centreL = kLeft + kRadius, centreR = kRight - kRadius;
    if (u < centreL) return kCoping + std::sqrt(std::max(0.0f, kRadius * kRadius - (u - centreL) * (u - centreL)));
    if (u > centreR) return kCoping + std::sqrt(std::max(0.0f, kRadius * kRadius - (u - centreR) * (u - centreR)));
    return kCoping + kRadius;
}

// The colour at a point of the unit square (u right, v down).
Rgba Sample(float u, float v) {
    const Rgba clear{0, 0, 0, 0};
    if (RoundedBox(u - 0.5f, v - 0.5f, 0.48f, 0.48f, 0.11f) > 0) return clear;
    Rgba c = Mix({0.36f, 0.70f, 0.96f, 1}, {0.12f, 0.38f, 0.76f, 1}, v);  // sky
    const float sun = std::hypot(u - 0.76f, v - 0.22f);
    if (sun < 0.085f) c = {1.0f, 0.90f, 0.45f, 1};

    const float surface = RampSurface(u);
    if (v > surface) c = v - surface < 0.035f ? Rgba{0.70f, 0.38f, 0.12f, 1} : Rgba{0.96f, 0.64f, 0.27f, 1};
    if (v > surface && (u < 0.085f || u > 0.915f) && v < surface + 0.04f) c = {0.85f, 0.87f, 0.90f, 1};  // copings

    // The board, tipped back in the air above the bottom.
    const float angle = -0.33f, s = std::sin(angle), k = std::cos(angle);
    const float bx = u - 0.5f, by = v - 0.40f;
    const float x = bx * k + by * s, y = -bx * s + by * k;
    for (float wheel : {-0.135f, 0.135f})
        if (std::hypot(x - wheel, y - 0.055f) < 0.032f) c = {0.95f, 0.95f, 0.92f, 1};
    if (RoundedBox(x, y, 0.235f, 0.034f, 0.034f) < 0) c = y < -0.012f ? Rgba{0.12f, 0.12f, 0.14f, 1}
                                                                       : Rgba{0.85f, 0.22f, 0.22f, 1};
    return c;
}

std::vector<uint8_t> Draw(int size) {
    constexpr int kSub = 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float u = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / size;
                    const float v = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / size;
                    const Rgba c = Sample(u, v);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;  // premultiplied
                }
            uint8_t* p = &pixels[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
            auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(a / (kSub * kSub));
        }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            const int n = std::atoi(argv[++i]);
            if (n < 16 || n > 1024) {
                std::fprintf(stderr, "icongen: --size takes 16 to 1024, got %s\n", argv[i]);
                return 2;
            }
            sizes.push_back(n);
        } else {
            std::fprintf(stderr, "usage: icongen --out DIR [--size N]...\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: icongen --out DIR [--size N]...\n");
        return 2;
    }
    if (sizes.empty()) sizes = {48, 128, 256};
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (int size : sizes) {
        const std::string path = out + "/skate-" + std::to_string(size) + ".png";
        const std::vector<uint8_t> pixels = Draw(size);
        if (!stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
