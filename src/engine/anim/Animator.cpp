/*
 * Runs an animator as a component of a game object. While enabled, it holds a hook in the scene's
 * Animation phase, which advances playback and then poses the object's transform. Events and state
 * entries go to the base class first, then to enabled sibling components that implement
 * AnimationReceiver.
 */
#include "engine/anim/Animator.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : AnimatorInstance(std::move(controller)) {}

Animator::Animator(std::string_view controllerAsset) {
    SetController(controllerAsset);
}

void Animator::Tick(float deltaTime) {
    Update(deltaTime);
    // Checked after Update, so an object destroyed during the update is not posed.
    if (applyPose_ && alive() && gameObject()) ApplyPose(gameObject()->transform());
}

void Animator::OnEnable() {
    // Dropping any earlier hook first keeps a repeated enable from ticking twice per frame.
    RemoveHook();
    hookScene_ = &scene();
    auto life = lifeToken();
    hookId_ = hookScene_->AddHook(Phase::Animation, [this, life] {
        // The hook list is copied per phase, so it may outlive a destroy in it.
        if (!life->alive || !isActiveAndEnabled()) return;
        const TimeState& t = scene().time();
        Tick(static_cast<float>(unscaledTime_ ? t.unscaledDeltaTime : t.frameDeltaTime));
    });
}

void Animator::OnDisable() {
    RemoveHook();
}

void Animator::OnDestroy() {
    RemoveHook();
}

void Animator::RemoveHook() {
    // Uses the remembered scene, since the id belongs to the scene that issued it. Clearing both
    // fields makes repeated calls harmless.
    if (hookScene_ && hookId_) hookScene_->RemoveHook(hookId_);
    hookScene_ = nullptr;
    hookId_ = 0;
}

void Animator::DeliverEvent(const AnimationEvent& e) {
    AnimatorInstance::DeliverEvent(e);
    if (!alive() || !gameObject()) return;
    // Receivers are gathered before any is called, because a callback may change the component
    // list being walked. Each is checked again at its turn, so one disabled by an earlier callback
    // is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject()->components())
        if (c->alive() && dynamic_cast<AnimationReceiver*>(c.get())) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.get(); c && c->enabled())
            dynamic_cast<AnimationReceiver*>(c)->OnAnimationEvent(e);
}

void Animator::DeliverStateEnter(int layer, const std::string& state) {
    AnimatorInstance::DeliverStateEnter(layer, state);
    if (!alive() || !gameObject()) return;
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject()->components())
        if (c->alive() && dynamic_cast<AnimationReceiver*>(c.get())) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.get(); c && c->enabled())
            dynamic_cast<AnimationReceiver*>(c)->OnAnimatorStateEnter(layer, state);
}

}  // namespace engine
