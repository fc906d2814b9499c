#pragma once
// The catalogue of clips the game plays, each with its recipe.
#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"

namespace sfx {

struct ClipDef {
    std::string name;   // file name without ".wav"
    std::string about;  // what it is, for the listing
    bool loop = false;
    std::function<Buffer(Rng&)> make;
};

std::vector<ClipDef> EffectClips();  // one-shots
std::vector<ClipDef> LoopClips();    // music, ambience, machine hum, rolling wheels
std::vector<ClipDef> AllClips();

// Normalises to `peak` and fades the edges.
Buffer Finish(Buffer b, float peak, double fadeIn = 0.002, double fadeOut = 0.02);

}  // namespace sfx
