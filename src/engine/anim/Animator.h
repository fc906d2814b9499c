#pragma once
// The animator component: an AnimatorInstance advanced once per frame in the
// scene's Animation phase (after Update and the sequences, before LateUpdate)
// on game time, so time scale 0, speed 0 or a disabled component freeze it.
// Its pose is written into the same-named transforms under its object, and its
// events and state entries reach every AnimationReceiver on its object.
#include <memory>
#include <string>

#include "engine/anim/AnimatorInstance.h"
#include "engine/core/Component.h"

namespace engine {

// Implemented by components that want the animator's calls on their object
// (an event names a function; the receiver dispatches on it).
class AnimationReceiver {
public:
    virtual ~AnimationReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& /*e*/) {}
    virtual void OnAnimatorStateEnter(int /*layer*/, const std::string& /*state*/) {}
};

class Animator : public Component, public AnimatorInstance {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    explicit Animator(std::string_view controllerAsset);  // "AnimController/<name>"

    // Pose into the hierarchy after each advance (default on).
    bool applyPose() const { return applyPose_; }
    void SetApplyPose(bool on) { applyPose_ = on; }
    // Menus that run while the game clock is stopped animate on unscaled time.
    bool unscaledTime() const { return unscaledTime_; }
    void SetUnscaledTime(bool on) { unscaledTime_ = on; }

    // Update(dt) advances the animation (Update(0) evaluates once); Update() is
    // the component hook, which the animator leaves to its Animation-phase hook.
    using AnimatorInstance::Update;
    using Component::Update;

    // One advance by dt plus the pose write, as the frame does.
    void Tick(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void DeliverEvent(const AnimationEvent& e) override;
    void DeliverStateEnter(int layer, const std::string& state) override;

private:
    void RemoveHook();
    int hookId_ = 0;
    Scene* hookScene_ = nullptr;
    bool applyPose_ = true;
    bool unscaledTime_ = false;
};

}  // namespace engine
