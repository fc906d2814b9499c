// uiicons: draws the interface's small sprites (the coin and gem icons, the
// disc the round countdown fills) into assets/Textures/UI as PNG files. Every
// pixel is computed here; nothing is drawn by hand or taken from elsewhere.
//
//   uiicons [--out DIR]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/PngWriter.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

// Coverage-weighted: each pixel averages 4x4 samples of the shape.
using Shader = std::function<Rgba(float x, float y)>;  // x, y in [-1, 1], y up

std::vector<uint8_t> Render(int size, const Shader& shade) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    constexpr int kSub = 4;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sj = 0; sj < kSub; ++sj)
                for (int si = 0; si < kSub; ++si) {
                    float x = ((i + (si + 0.5f) / kSub) / size) * 2 - 1;
                    float y = 1 - ((j + (sj + 0.5f) / kSub) / size) * 2;
                    Rgba c = shade(x, y);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            size_t o = (static_cast<size_t>(j) * size + i) * 4;
            auto byte = [](float v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            float n = kSub * kSub;
            px[o + 0] = byte(a > 0 ? r / a : 0);
            px[o + 1] = byte(a > 0 ? g / a : 0);
            px[o + 2] = byte(a > 0 ? b / a : 0);
            px[o + 3] = byte(a / n);
        }
    return px;
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr Rgba kClear{0, 0, 0, 0};

// A white disc: tinted by the image colour (the countdown and its ring).
Rgba Disc(float x, float y) {
    return std::hypot(x, y) <= 0.98f ? Rgba{1, 1, 1, 1} : kClear;
}

// A gold coin: dark rim, lit face, a raised inner ring and a slot in the
// middle, lit from the top left.
Rgba Coin(float x, float y) {
    float d = std::hypot(x, y);
    if (d > 0.96f) return kClear;
    Rgba rim{0.72f, 0.47f, 0.08f, 1}, face{1.0f, 0.80f, 0.22f, 1}, light{1.0f, 0.93f, 0.55f, 1};
    if (d > 0.82f) return rim;
    float lit = std::clamp(0.5f + 0.5f * (-x * 0.6f + y * 0.8f), 0.0f, 1.0f);
    Rgba c = Mix(face, light, lit * 0.6f);
    if (d > 0.56f && d < 0.66f) return Mix(rim, c, 0.35f);  // the inner ring
    // A vertical slot, the coin's mark.
    if (std::fabs(x) < 0.09f && std::fabs(y) < 0.34f) return Mix(rim, c, 0.25f);
    return c;
}

// A cut gem seen from the front: a flat table on top, the crown's facets and
// the pavilion running down to the point.
Rgba Gem(float x, float y) {
    // Outline: a hexagonal crown over a triangular pavilion.
    float top = 0.62f, girdle = 0.22f, bottom = -0.9f;
    float halfTop = 0.5f, halfGirdle = 0.92f;
    float half;
    if (y > top || y < bottom) return kClear;
    if (y >= girdle)
        half = halfGirdle + (halfTop - halfGirdle) * (y - girdle) / (top - girdle);
    else
        half = halfGirdle * (y - bottom) / (girdle - bottom);
    if (std::fabs(x) > half) return kClear;
    Rgba deep{0.10f, 0.45f, 0.85f, 1}, mid{0.25f, 0.72f, 1.0f, 1}, bright{0.75f, 0.95f, 1.0f, 1};
    if (y >= girdle) {
        // Crown: the table in the middle, side facets darker.
        if (std::fabs(x) < halfTop * 0.55f && y > girdle + 0.12f) return bright;
        return x < 0 ? mid : Mix(mid, deep, 0.35f);
    }
    // Pavilion: three facets meeting at the point.
    float inner = 0.35f * (y - bottom) / (girdle - bottom);
    if (std::fabs(x) < inner) return Mix(mid, bright, 0.3f);
    return x < 0 ? Mix(deep, mid, 0.4f) : deep;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = UIICONS_OUT_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: uiicons [--out DIR]\n");
            return 2;
        }
    }
    struct Icon {
        const char* file;
        int size;
        Rgba (*shade)(float, float);
    };
    const Icon icons[] = {{"circle.png", 128, Disc}, {"coin.png", 64, Coin}, {"gem.png", 64, Gem}};
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const auto& icon : icons) {
        auto px = Render(icon.size, icon.shade);
        std::string path = out + "/" + icon.file;
        if (!engine::WritePng(path, icon.size, icon.size, 4, px.data())) {
            std::fprintf(stderr, "uiicons: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
