/*
 * Writes a mono float buffer as a 44-byte WAV header followed by 16-bit samples. Numbers pass
 * through Put16 and Put32, which split them by shifting, so the file is little-endian on every
 * host.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sfx {
namespace {
void Put16(std::ofstream& f, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xFFFF));
    Put16(f, static_cast<uint16_t>(v >> 16));
}
}  // namespace

bool WriteWav(const std::string& path, const Buffer& b) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    uint32_t data = static_cast<uint32_t>(b.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own tag and length field: 44 - 8 = 36.
    Put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, kRate);
    Put32(f, kRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, data);
    for (float x : b.s) {
        // Without the clamp, a sample of 1.5 would overflow the 16-bit cast instead of stopping at
        // 32767.
        long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(f);
}

}  // namespace sfx
