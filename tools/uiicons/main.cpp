// uiicons: draws the interface's small sprites (the coin and gem icons, the
// disc the round countdown fills, the prize kinds and the prize machine's
// reel) into assets/Textures/UI as PNG files. Every pixel is computed here;
// nothing is drawn by hand or taken from elsewhere.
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

// A tall image (rows > 1) is a column of square cells; y runs over all of
// them, from 1 at the top to 1 - 2 * rows at the bottom.
std::vector<uint8_t> Render(int size, const Shader& shade, int rows = 1) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * rows * 4);
    constexpr int kSub = 4;
    for (int j = 0; j < size * rows; ++j)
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

// A skateboard from the side: the deck with its kicked-up ends, the trucks
// and the wheels.
Rgba Board(float x, float y) {
    Rgba deck{0.86f, 0.28f, 0.22f, 1}, grip{0.18f, 0.16f, 0.2f, 1}, truck{0.7f, 0.72f, 0.76f, 1},
        wheel{0.98f, 0.9f, 0.55f, 1};
    for (float cx : {-0.52f, 0.52f}) {
        float d = std::hypot(x - cx, y + 0.3f);
        if (d < 0.17f) return d < 0.07f ? truck : wheel;
        if (std::fabs(x - cx) < 0.1f && y > -0.2f && y < 0.0f) return truck;
    }
    // The deck's centre line: flat in the middle, rising at both ends.
    float ax = std::fabs(x);
    if (ax > 0.95f) return kClear;
    float centre = ax < 0.7f ? 0.08f : 0.08f + (ax - 0.7f) * 0.9f;
    float dy = y - centre;
    if (dy > 0.0f && dy < 0.07f) return grip;
    if (dy <= 0.0f && dy > -0.09f) return deck;
    return kClear;
}

// A skater's figure: head, body, arms out, legs apart, feet on a board.
Rgba Skater(float x, float y) {
    Rgba skin{0.98f, 0.78f, 0.6f, 1}, shirt{0.2f, 0.62f, 0.95f, 1}, legs{0.2f, 0.22f, 0.38f, 1},
        board{0.86f, 0.28f, 0.22f, 1};
    auto segment = [](float px, float py, float ax, float ay, float bx, float by) {
        float vx = bx - ax, vy = by - ay;
        float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        return std::hypot(px - ax - t * vx, py - ay - t * vy);
    };
    if (std::hypot(x, y - 0.62f) < 0.19f) return skin;
    if (segment(x, y, 0, 0.4f, 0, -0.1f) < 0.15f) return shirt;
    if (segment(x, y, 0, 0.3f, -0.6f, 0.12f) < 0.07f || segment(x, y, 0, 0.3f, 0.6f, 0.42f) < 0.07f) return shirt;
    if (segment(x, y, 0, -0.1f, -0.32f, -0.7f) < 0.1f || segment(x, y, 0, -0.1f, 0.32f, -0.7f) < 0.1f) return legs;
    if (std::fabs(x) < 0.7f && y < -0.72f && y > -0.84f) return board;
    return kClear;
}

// A five-pointed star, the trick's mark.
Rgba Star(float x, float y) {
    constexpr float kPi = 3.14159265f;
    float a = std::atan2(x, y);  // 0 up
    float d = std::hypot(x, y);
    float sector = std::fmod(a + 2 * kPi + kPi / 5, 2 * kPi / 5) - kPi / 5;  // -36..36 degrees from a point
    // Radius of the star's edge at this angle: points at 0.92, notches at 0.4.
    float t = std::fabs(sector) / (kPi / 5);
    float edge = 0.92f * 0.4f / (0.4f + (0.92f - 0.4f) * t);
    if (d > edge) return kClear;
    Rgba gold{1.0f, 0.78f, 0.15f, 1}, light{1.0f, 0.95f, 0.6f, 1};
    return sector < 0 ? light : gold;
}

// A map pin: a round head with a hole running down to a point.
Rgba Pin(float x, float y) {
    Rgba red{0.92f, 0.25f, 0.3f, 1}, dark{0.62f, 0.12f, 0.18f, 1}, white{1, 1, 1, 1};
    float cy = 0.28f;
    float d = std::hypot(x, y - cy);
    if (d < 0.2f) return white;
    if (d < 0.56f) return x < 0 ? red : Mix(red, dark, 0.3f);
    // The point: narrowing from the head's width to the tip at y = -0.9.
    if (y < cy && y > -0.9f) {
        float half = 0.5f * (y + 0.9f) / (cy + 0.9f);
        if (std::fabs(x) < half) return x < 0 ? red : Mix(red, dark, 0.3f);
    }
    return kClear;
}

// The prize machine's reel: five cells from the top, coins, trick, location,
// skater and board, so a scroll of 0.2 moves one prize on. Each cell has a
// light card behind its symbol.
Rgba Reel(float x, float y) {
    float cell = (1 - y) / 2;  // 0..5 from the top
    int k = std::clamp(static_cast<int>(cell), 0, 4);
    float cy = 1 - 2 * (k + 0.5f);  // the cell's centre
    float ly = (y - cy) * 1.0f;
    Rgba card{0.97f, 0.95f, 0.9f, 1}, band{0.85f, 0.82f, 0.76f, 1};
    if (std::fabs(ly) > 0.94f) return band;
    const float s = 1.35f;  // symbols a little smaller than the cell
    Rgba (*symbols[5])(float, float) = {Coin, Star, Pin, Skater, Board};
    Rgba c = symbols[k](x * s, ly * s);
    return Mix(card, Rgba{c.r, c.g, c.b, 1}, c.a);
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
        int rows = 1;
    };
    const Icon icons[] = {{"circle.png", 128, Disc},   {"coin.png", 64, Coin},       {"gem.png", 64, Gem},
                          {"prize_board.png", 128, Board}, {"prize_skater.png", 128, Skater},
                          {"prize_trick.png", 128, Star},  {"prize_location.png", 128, Pin},
                          {"reel.png", 128, Reel, 5}};
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const auto& icon : icons) {
        auto px = Render(icon.size, icon.shade, icon.rows);
        std::string path = out + "/" + icon.file;
        if (!engine::WritePng(path, icon.size, icon.size * icon.rows, 4, px.data())) {
            std::fprintf(stderr, "uiicons: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
