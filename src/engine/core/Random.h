#pragma once
// Seedable random source with the same sequence on every build and platform
// (no std:: distributions, whose outputs are implementation-defined).
#include <cstdint>
#include <string>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5EED) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]

    // The process-wide source the game draws from; the headless driver seeds it.
    static Random& Global();

private:
    uint64_t s_[2];
};

// A new random GUID in lower-case 8-4-4-4-12 form, from the OS's randomness.
std::string NewGuid();
// Fills buf with OS randomness; false when none could be read.
bool OsRandomBytes(void* buf, size_t len);

}  // namespace engine
