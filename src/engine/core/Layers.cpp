/*
 * Keeps one table of layer names, built on first use with only layer 0 named, and scans it to turn
 * names into layer numbers or bit masks.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

void Layers::SetName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount) return;
    Names()[static_cast<size_t>(layer)] = std::string(name);
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // An unknown name gives -1, which Bit turns into 0; names of layers 0 and 5 give 1 | 32 = 33.
    for (auto name : names) mask |= Bit(NameToLayer(name));
    return mask;
}

void Layers::ResetNames() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
}

}  // namespace engine
