/*
 * Finds a bone by exact name, in list order, skipping empty references.
 */
#include "run/SkinnedMeshRenderer.h"

engine::GameObject* SkinnedMeshRenderer::FindBone(std::string_view name) const {
    for (const auto& b : bones)
        if (b && b->name() == name) return b.get();
    return nullptr;
}
