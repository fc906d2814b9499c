#pragma once
// The scene: owns every object, drives the component hooks, the clocks and the
// timed sequences. One frame runs in this order:
//   input hooks; as many physics steps as game time calls for (components'
//   FixedUpdate, then the physics hooks); Start of new components; Update;
//   resumption of timed sequences; animation hooks; LateUpdate; draw hooks;
//   end-of-frame destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

enum class Phase {
    Input,        // start of the frame
    PhysicsStep,  // after the components' FixedUpdate, once per physics step
    Animation,    // after Update and the sequences, before LateUpdate
    Draw,         // after LateUpdate
    EndOfFrame,   // after destruction
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the static helpers (Time, Find, ...) act on: the newest alive.
    static Scene* Current();

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // By name among the roots, or "a/b/c" from a root; null when absent.
    GameObject* Find(std::string_view path) const;
    GameObject* FindAnywhere(std::string_view name) const;  // first object with that name
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o->alive() && (includeInactive || o->activeInHierarchy())) o->GetComponents(out);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (o->alive() && (includeInactive || o->activeInHierarchy()))
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const;

    // Destruction at the end of this frame (or now): the object, its children
    // and their components get OnDisable/OnDestroy and read as absent after.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* obj);
    void DestroyImmediate(Component* c);

    // The frame loop.
    void Frame(double unscaledDelta);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void SetFixedDeltaTime(double step);

    // Application events.
    void Pause(bool paused);
    void Quit();
    bool paused() const { return paused_; }
    bool quitRequested() const { return quit_; }
    // Runs OnGUI of active components (the window calls this inside its UI pass).
    void RunGui();

    // Engine services hook into the loop.
    using Hook = std::function<void()>;
    int AddHook(Phase phase, Hook hook, int order = 0);
    void RemoveHook(int id);

    // Sequences.
    CoroutineHandle StartCoroutine(Component* owner, Routine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopCoroutines(const Component* owner);
    bool IsRunning(CoroutineHandle handle) const;
    size_t RunningCoroutines() const;

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    struct CoroutineEntry;
    // Active states of a subtree before a change, then the hooks for what changed.
    void CollectActive(GameObject* root, std::vector<std::pair<GameObject*, bool>>& out) const;
    void ApplyActiveChanges(const std::vector<std::pair<GameObject*, bool>>& before);
    struct HookEntry {
        int id;
        Phase phase;
        int order;
        Hook hook;
    };

    void Register(Component* c);
    void Awaken(Component* c);
    void Enable(Component* c);
    void Disable(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunHooks(Phase phase);
    void RunPhysicsSteps();
    void ResumeCoroutines();
    void Resume(CoroutineEntry& e);
    void MarkDestroy(GameObject* obj, bool now);
    void MarkDestroy(Component* c);
    void FlushDestroyed();
    // Calls f on the started, active components of a phase list (0 physics
    // step, 1 update, 2 late update); drops those found idle in it.
    template <class F>
    void RunPhase(int phase, F&& f);

    TimeState time_;
    double fixedBase_ = 0;    // game time where the current step size began
    int64_t fixedIndex_ = 0;  // steps since fixedBase_
    bool paused_ = false;
    bool quit_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // in creation order
    std::vector<Component*> phases_[3];   // the same, less those idle in the phase
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    bool haveDead_ = false;
    std::vector<HookEntry> hooks_;
    // Per phase, the hooks to run, copied when the hooks change: a hook may
    // add or remove hooks while it runs, and this copy stays alive meanwhile.
    std::shared_ptr<const std::vector<Hook>> phaseHooks_[8];
    bool phaseHooksStale_ = true;
    int nextHookId_ = 1;
    std::vector<std::unique_ptr<CoroutineEntry>> coroutines_;
    uint64_t nextCoroutineId_ = 1;
};

}  // namespace engine
