/*
 * Keeps the lights in the order they were enabled, so that main can return the first usable one; a
 * light that is disabled and enabled again goes to the back.
 */
#include "engine/gfx/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

Light* Light::main() {
    for (Light* l : Registry())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

Vector3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Light::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Light::OnDestroy() {
    // Destruction must also clear the raw pointer from the list.
    OnDisable();
}

}  // namespace engine
