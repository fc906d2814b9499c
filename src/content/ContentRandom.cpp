#include "content/ContentRandom.h"

namespace content {

engine::Random& ContentRandom() {
    static engine::Random random(0xC0A7E47);
    return random;
}

void SeedContentRandom(uint64_t seed) {
    // A distinct stream from the global source even when both get the same seed.
    ContentRandom().Seed(seed ^ 0x9E3779B97F4A7C15ull);
}

}  // namespace content
