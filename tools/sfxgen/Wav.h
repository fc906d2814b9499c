#pragma once
// 16-bit PCM mono WAV at the synthesiser's rate.
#include <string>

#include "Dsp.h"

namespace sfx {

// False when the file could not be written.
bool WriteWav(const std::string& path, const Buffer& b);

}  // namespace sfx
