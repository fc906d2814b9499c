#include "run/Equipmentizer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

int Equipmentizer::Rebind() {
    SkinnedMeshRenderer* mine = gameObject()->GetComponent<SkinnedMeshRenderer>();
    SkinnedMeshRenderer* target = TargetMeshRenderer.get();
    if (!mine || !target) return 0;
    engine::Log::Write("myRenderer.bones.Length:" + std::to_string(mine->bones.size()));
    int mapped = 0;
    for (auto& bone : mine->bones) {
        std::string name = bone ? bone->name() : std::string();
        engine::GameObject* match = target->FindBone(name);
        if (!match) {
            engine::Log::Write("Unable to map bone \"" + name + "\" to target skeleton.");
            break;
        }
        bone = match;
        ++mapped;
    }
    return mapped;
}
