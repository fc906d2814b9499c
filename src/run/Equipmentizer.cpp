/*
 * Swaps the bone references of one skinned mesh for the same-named ones of another, once at Start
 * or whenever Rebind is called.
 */
#include "run/Equipmentizer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
engine::GameObject* BoneNamed(const engine::SkinnedMeshRenderer& r, const std::string& name) {
    for (const auto& b : r.bones)
        if (b && b->name() == name) return b.get();
    return nullptr;
}
}  // namespace

int Equipmentizer::Rebind() {
    auto* mine = gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    engine::SkinnedMeshRenderer* target = TargetMeshRenderer.get();
    if (!mine || !target) return 0;
    engine::Log::Write("myRenderer.bones.Length:" + std::to_string(mine->bones.size()));
    int mapped = 0;
    for (auto& bone : mine->bones) {
        std::string name = bone ? bone->name() : std::string();
        engine::GameObject* match = BoneNamed(*target, name);
        if (!match) {
            engine::Log::Write("Unable to map bone \"" + name + "\" to target skeleton.");
            // With bones A, B, C and no B in the target, A is swapped and 1 is returned.
            break;
        }
        // bone is a reference into the renderer's list, so the slot keeps the index the mesh's
        // weights use.
        bone = match;
        ++mapped;
    }
    return mapped;
}
