/*
 * Connects a component to its object's scene: hooks and sequences are run by the scene, while the
 * enabled flag is kept here.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}

Scene& Component::scene() const {
    return gameObject_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && alive() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Before Awake, or on an inactive or dying object, only the flag changes and the scene is not
    // told.
    if (!alive() || !gameObject_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        scene().Enable(this);
    else
        scene().Disable(this);
}

CoroutineHandle Component::StartCoroutine(Routine routine) {
    return scene().StartCoroutine(this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    scene().StopCoroutine(handle);
}

void Component::StopAllCoroutines() {
    scene().StopCoroutines(this);
}

}  // namespace engine
