#pragma once
// Behaviour attached to a scene object. The scene calls the hooks in this
// order: Awake at creation (once the object is active), OnEnable, Start before
// the first physics step or frame update, then FixedUpdate per physics step,
// Update per frame, LateUpdate after the frame's sequences and animation;
// OnDisable/OnDestroy at the end.
#include <cstdint>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

class Component : public Alive {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a sequence owned by this component: it runs now up to its first
    // wait and is stopped when the component is destroyed.
    CoroutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base versions only note that the component has nothing to do in that
    // phase, so the scene stops calling it there.
    virtual void FixedUpdate() { idlePhases_ |= kIdleFixedUpdate; }
    virtual void Update() { idlePhases_ |= kIdleUpdate; }
    virtual void LateUpdate() { idlePhases_ |= kIdleLateUpdate; }
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnGUI() {}

private:
    friend class GameObject;
    friend class Scene;
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    uint8_t idlePhases_ = 0;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroying_ = false;
    bool startQueued_ = false;
};

}  // namespace engine
