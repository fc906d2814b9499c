#pragma once
// The random source of content draws: prize picks, prize machine rolls, daily
// challenge sets and their targets. It is separate from the process-wide
// source the sound pitch and the run draw from, so a seed gives the same
// prizes whether the sound is on or off.
#include <cstdint>

#include "engine/core/Random.h"

namespace content {

engine::Random& ContentRandom();
// The headless driver seeds it from the run seed.
void SeedContentRandom(uint64_t seed);

}  // namespace content
