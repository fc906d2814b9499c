#pragma once
// Project-wide names of the 32 object layers (GameObject::layer), and masks
// built from them. Layer 0 is "Default"; the rest are named by the game at
// start-up. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;

    // Names a layer (empty clears it). Out-of-range layers are ignored.
    static void SetName(int layer, std::string_view name);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty when the layer is unnamed or out of range.
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) {
        return layer >= 0 && layer < kCount ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
    // Back to only "Default" (tests).
    static void ResetNames();
};

// The spelling ported game code uses for the same registry.
using LayerMask = Layers;

}  // namespace engine
