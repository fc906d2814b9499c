/*
 * On Space, gives the first skinned renderer found under this object's children the mesh of
 * another and binds its bones by name. The key handler ignores the result, so a failed binding
 * shows only in the log.
 */
#include "run/SkinnedMeshUpdater.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

bool SkinnedMeshUpdater::UpdateMeshRenderer() {
    engine::SkinnedMeshRenderer* from = original.get();
    if (!from) return false;
    engine::SkinnedMeshRenderer* to = nullptr;
    for (size_t i = 0; i < transform().childCount() && !to; ++i)
        to = transform().GetChild(i)->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (!to || to == from) return false;
    to->sharedMesh = from->sharedMesh;
    std::vector<std::string> names;
    // An empty reference adds an empty name instead of being skipped, so later names keep their
    // index.
    for (const auto& b : from->bones) names.push_back(b ? b->name() : std::string());
    std::string missing = to->RebindBones(names, transform());
    if (!missing.empty()) {
        engine::Log::Write("SkinnedMeshUpdater: no bone \"" + missing + "\" below " + gameObject()->name());
        return false;
    }
    return true;
}

void SkinnedMeshUpdater::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) UpdateMeshRenderer();
}
