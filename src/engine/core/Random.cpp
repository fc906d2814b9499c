/*
 * Provides a repeatable number sequence and, separately, bytes and ids from the operating system.
 * Seed fills the two state words, NextU32 advances them, and the ranged draws each build on one
 * NextU32 call, so the order of calls decides the values.
 */
#include "engine/core/Random.h"

#include <sys/random.h>

#include <cstdio>

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

// SplitMix advances seed by reference, so the two words differ. They can therefore never both be
// zero, a state the generator could not leave.
void Random::Seed(uint64_t seed) {
    s_[0] = SplitMix(seed);
    s_[1] = SplitMix(seed);
}

// xoroshiro128+ high bits.
uint32_t Random::NextU32() {
    uint64_t s0 = s_[0], s1 = s_[1];
    uint64_t result = s0 + s1;
    s1 ^= s0;
    s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    s_[1] = (s1 << 37) | (s1 >> 27);
    // The low bits of the sum are the weakest, so the upper half is returned.
    return static_cast<uint32_t>(result >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span of two ints can exceed an int. For Range(0, 6), a draw
    // of 2^31 gives 2^31 * 6 >> 32 = 3.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw count fixed (one draw per call), which keeps
    // replays in step; the bias is below 2^-32 per value.
    uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::Value() {
    // 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Random& Random::Global() {
    static Random r;
    return r;
}

bool OsRandomBytes(void* buf, size_t len) {
    auto* p = static_cast<unsigned char*>(buf);
    while (len > 0) {
        // May deliver fewer bytes than asked, hence the loop; on failure the buffer can be partly
        // filled.
        ssize_t n = getrandom(p, len, 0);
        if (n <= 0) return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

std::string NewGuid() {
    unsigned char b[16];
    if (!OsRandomBytes(b, sizeof b)) {
        // No OS source: still unique enough for ids, never for secrets.
        static Random fallback(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&fallback)));
        // The generator is static, so later calls continue its sequence instead of repeating an
        // id.
        for (auto& c : b) c = static_cast<unsigned char>(fallback.NextU32());
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

}  // namespace engine
