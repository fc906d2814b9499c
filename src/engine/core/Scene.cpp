/*
 * Runs a game scene: it owns the objects, calls component hooks in a set order and drives clocks,
 * loop hooks and timed sequences. Frame advances the clocks first, then goes through starts,
 * physics steps, updates, sequences and drawing, and removes destroyed objects near the end.
 * Components go from Awake to OnEnable to a queued Start, and phase passes call only those started
 * and active. Destruction first marks things dead and frees them later in FlushDestroyed, so raw
 * pointers in the lists stay valid during a pass. Thread-local pointers tell a running sequence
 * which scene, wait state and active handle it belongs to.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// The entry owns the coroutine frame behind root, which is checked for completion and destroyed.
// active is the handle resumed next; SetActiveHandle can point it at another coroutine while the
// sequence runs.
struct Scene::CoroutineEntry {
    uint64_t id = 0;
    const Component* owner = nullptr;
    std::shared_ptr<const Lifetime> ownerLife;
    Routine::Handle root;
    std::coroutine_handle<> active;
    WaitState wait;
    bool running = false;
    bool finished = false;  // done or stopped; removed after the resume pass
};

namespace {
// Live scenes, newest last; a scene leaves wherever it stands, so ending
// them out of order never leaves a freed one current.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
// Set only while a scene runs a frame or a sequence, and put back afterwards, so nested calls
// return to the outer context.
thread_local Scene* t_scene = nullptr;
thread_local WaitState* t_wait = nullptr;
thread_local std::coroutine_handle<>* t_active = nullptr;
// Gives CurrentWait a target outside a resume, so its callers get a non-null pointer and no
// sequence's wait is touched.
WaitState& DummyWait() {
    thread_local WaitState w;
    return w;
}
// Absorbs rounding in summed times, so a step or wait due exactly now is not put off by a frame.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

namespace detail {
WaitState* CurrentWait() {
    return t_wait ? t_wait : &DummyWait();
}
double CurrentGameTime() {
    return t_scene ? t_scene->time().time : 0.0;
}
double CurrentUnscaledTime() {
    return t_scene ? t_scene->time().unscaledTime : 0.0;
}
int64_t CurrentFrame() {
    return t_scene ? t_scene->time().frameCount : 0;
}
void SetActiveHandle(std::coroutine_handle<> h) {
    if (t_active) *t_active = h;
}
}  // namespace detail

Scene::Scene() {
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    // Only roots are picked, since MarkDestroy goes down to the children itself.
    for (auto& o : objects_)
        if (o->alive() && !o->transform().parent()) MarkDestroy(o.get(), true);
    // Stopping a sequence only flags it, so frames still held here must be destroyed by hand.
    for (auto& e : coroutines_)
        if (e->root) e->root.destroy();
    coroutines_.clear();
    std::erase(LiveScenes(), this);
}

Scene* Scene::Current() {
    auto& scenes = LiveScenes();
    return scenes.empty() ? nullptr : scenes.back();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
    GameObject* obj = objects_.back().get();
    if (parent) obj->transform().SetParent(&parent->transform(), false);
    return obj;
}

// For "a/b/c" the root must be named "a" and "b/c" is looked up below it. When several roots share
// the name, the search goes on to the next one if the rest of the path fails.
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (!o->alive() || o->transform().parent() || o->name() != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindAnywhere(std::string_view name) const {
    for (auto& o : objects_)
        if (o->alive() && o->name() == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->alive() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

size_t Scene::ObjectCount() const {
    return static_cast<size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o->alive(); }));
}

// A component enters all three phase lists; RunPhase later drops it from those where it proves
// idle.
void Scene::Register(Component* c) {
    components_.push_back(c);
    for (auto& list : phases_) list.push_back(c);
}

void Scene::Awaken(Component* c) {
    if (c->awoken_ || !c->alive()) return;
    // Set before the call, so Awake cannot be entered twice. The state is tested again afterwards
    // because Awake may destroy or disable the component.
    c->awoken_ = true;
    c->Awake();
    if (c->alive() && c->enabled_ && c->gameObject_->activeInHierarchy()) Enable(c);
}

// onEnableCalled_ pairs the hooks: OnEnable does not repeat without an OnDisable between, and
// Disable does nothing unless OnEnable ran.
void Scene::Enable(Component* c) {
    if (c->onEnableCalled_ || !c->alive()) return;
    c->onEnableCalled_ = true;
    c->OnEnable();
    QueueStart(c);
}

void Scene::Disable(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    c->OnDisable();
}

void Scene::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.push_back(c);
}

void Scene::RunStarts() {
    // Start may create components that queue more starts: index loop.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c->alive()) continue;
        // Cleared before the active test, so a component skipped here while disabled can be queued
        // again by a later Enable.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when enabled
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void Scene::CollectActive(GameObject* root, std::vector<std::pair<GameObject*, bool>>& out) const {
    out.emplace_back(root, root->activeInHierarchy());
    for (auto* child : root->transform().children_) CollectActive(child->gameObject(), out);
}

// Compares effective states, so only objects that really flipped get hooks. A child switched off
// on its own reads false both before and after its parent is activated, and is left alone.
void Scene::ApplyActiveChanges(const std::vector<std::pair<GameObject*, bool>>& before) {
    for (auto& [obj, was] : before) {
        if (!obj->alive()) continue;
        bool now = obj->activeInHierarchy();
        if (now == was) continue;
        // Index loop: hooks may add components to this object.
        for (size_t i = 0; i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            if (!c->alive()) continue;
            if (now) {
                // Awaken goes on to Enable by itself, so a component activated for the first time
                // must not take both branches.
                if (!c->awoken_)
                    Awaken(c);
                else if (c->enabled_)
                    Enable(c);
            } else if (c->enabled_) {
                Disable(c);
            }
        }
    }
}

template <class F>
void Scene::RunPhase(int phase, F&& f) {
    // Same order as phases_: 0 fixed update, 1 update, 2 late update.
    static constexpr uint8_t kBits[3] = {Component::kIdleFixedUpdate, Component::kIdleUpdate,
                                         Component::kIdleLateUpdate};
    const uint8_t bit = kBits[phase];
    std::vector<Component*>& list = phases_[phase];
    // Components added meanwhile wait for the next pass.
    const size_t n = list.size();
    bool idle = false;
    // Goes by index because a hook may register components and reallocate the list; removal waits
    // until the loop is over so that no entry is skipped.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        f(c);
        // Read after the call, so a bit set during the hook already counts in this pass.
        idle = idle || (c->idlePhases_ & bit) != 0;
    }
    if (idle) std::erase_if(list, [bit](Component* c) { return (c->idlePhases_ & bit) != 0; });
}

void Scene::Frame(double unscaledDelta) {
    // Written as a negated comparison so that NaN fails it too; such a delta counts as a frame of
    // no length.
    if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta)) unscaledDelta = 0;
    Scene* previousScene = t_scene;
    t_scene = this;
    TimeState& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    // The cap applies before the scale: a 0.5 s stall with a cap of 1/3 and a scale of 2 gives
    // about 0.667 s of game time, while unscaledTime still gains the full 0.5.
    double scaled = std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
    t.frameDeltaTime = scaled;
    t.deltaTime = scaled;
    t.time += scaled;
    // Moves a fifth of the way to the new value: from 0.010 with a frame of 0.020 it becomes
    // 0.012. The first frame seeds it, so it does not climb from zero.
    t.smoothDeltaTime = t.frameCount == 1 ? scaled : t.smoothDeltaTime + (scaled - t.smoothDeltaTime) * 0.2;

    RunHooks(Phase::Input);
    // Ahead of the physics steps, so components queued since the last frame get Start before their
    // first FixedUpdate.
    RunStarts();
    RunPhysicsSteps();
    RunStarts();
    RunPhase(1, [](Component* c) { c->Update(); });
    ResumeCoroutines();
    RunHooks(Phase::Animation);
    RunPhase(2, [](Component* c) { c->LateUpdate(); });
    RunHooks(Phase::Draw);
    // After drawing, so an object passed to Destroy during the updates lives through this frame's
    // draw hooks.
    FlushDestroyed();
    RunHooks(Phase::EndOfFrame);
    t_scene = previousScene;
}

// Runs the steps that game time has reached and leaves the remainder for later frames. With a step
// of 1/60 and time at 0.04, steps fall at 0.0167 and 0.0333; the next, at 0.05, has to wait.
void Scene::RunPhysicsSteps() {
    TimeState& t = time_;
    // Steps sit on a grid base + n * step, so long runs do not drift.
    while (fixedBase_ + static_cast<double>(fixedIndex_ + 1) * t.fixedDeltaTime <= t.time + kTimeEpsilon) {
        ++fixedIndex_;
        ++t.fixedStepCount;
        t.fixedTime = fixedBase_ + static_cast<double>(fixedIndex_) * t.fixedDeltaTime;
        // Code reading deltaTime inside a step gets the step length; the frame's value is put back
        // after the loop.
        t.deltaTime = t.fixedDeltaTime;
        t.inFixedStep = true;
        RunPhase(0, [](Component* c) { c->FixedUpdate(); });
        RunHooks(Phase::PhysicsStep);
        t.inFixedStep = false;
        // Components created in one step can then take part in the next step of the same frame.
        RunStarts();
    }
    t.deltaTime = t.frameDeltaTime;
}

void Scene::SetFixedDeltaTime(double step) {
    // A step of zero or less would keep the loop in RunPhysicsSteps from ending.
    if (!(step > 0) || !std::isfinite(step)) return;
    // Moves the grid's base to the last step taken, so earlier steps are not recounted at the new
    // size. After 30 steps of 1/60 the base is 0.5, and a new step of 0.02 puts the next one at
    // 0.52.
    fixedBase_ += static_cast<double>(fixedIndex_) * time_.fixedDeltaTime;
    fixedIndex_ = 0;
    time_.fixedDeltaTime = step;
}

int Scene::AddHook(Phase phase, Hook hook, int order) {
    int id = nextHookId_++;
    hooks_.push_back({id, phase, order, std::move(hook)});
    phaseHooksStale_ = true;
    // Stable, so hooks of equal order run in the order they were added.
    std::stable_sort(hooks_.begin(), hooks_.end(),
                     [](const HookEntry& a, const HookEntry& b) { return a.order < b.order; });
    return id;
}

void Scene::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
    phaseHooksStale_ = true;
}

void Scene::RunHooks(Phase phase) {
    if (hooks_.empty()) return;
    // The lists are rebuilt on the next run, not at each change. A hook removed during a pass may
    // therefore still be called in that pass, and an added one waits for a later run.
    if (phaseHooksStale_) {
        phaseHooksStale_ = false;
        for (size_t p = 0; p < std::size(phaseHooks_); ++p) {
            auto run = std::make_shared<std::vector<Hook>>();
            for (auto& h : hooks_)
                if (static_cast<size_t>(h.phase) == p) run->push_back(h.hook);
            phaseHooks_[p] = std::move(run);
        }
    }
    const size_t p = static_cast<size_t>(phase);
    if (p >= std::size(phaseHooks_) || !phaseHooks_[p]) return;
    // Held here: a hook that adds or removes hooks replaces the list, not this one.
    std::shared_ptr<const std::vector<Hook>> run = phaseHooks_[p];
    for (auto& h : *run) h();
}

// Sets the flag and tells awoken components; Frame does not consult the flag. The size is read on
// each turn, so components added by a hook are visited too.
void Scene::Pause(bool paused) {
    paused_ = paused;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->alive() && c->awoken_) c->OnApplicationPause(paused);
    }
}

void Scene::Quit() {
    quit_ = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->alive() && c->awoken_) c->OnApplicationQuit();
    }
}

void Scene::RunGui() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->OnGUI();
    }
}

// ---- Destruction -------------------------------------------------------

void Scene::Destroy(GameObject* obj) {
    // destroying_ keeps an object from being queued twice; it still counts as alive until the
    // queue is flushed.
    if (!obj || !obj->alive() || obj->destroying_) return;
    obj->destroying_ = true;
    destroyQueue_.push_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || !c->alive() || c->destroying_) return;
    c->destroying_ = true;
    destroyComponentQueue_.push_back(c);
}

// Hooks run at once and the object reads as dead on return, but its memory stays until
// FlushDestroyed.
void Scene::DestroyImmediate(GameObject* obj) {
    if (obj && obj->alive()) MarkDestroy(obj, true);
}

void Scene::DestroyImmediate(Component* c) {
    if (c && c->alive()) MarkDestroy(c);
}

void Scene::MarkDestroy(Component* c) {
    if (!c->alive()) return;
    c->destroying_ = true;
    // The component stays alive through both hooks. Sequences are stopped after OnDestroy, which
    // also catches those started in it.
    if (c->onEnableCalled_) Disable(c);
    if (c->awoken_) c->OnDestroy();
    StopCoroutines(c);
    c->MarkDead();
    haveDead_ = true;
}

void Scene::MarkDestroy(GameObject* obj, bool) {
    if (!obj->alive()) return;
    obj->destroying_ = true;
    // Children first, so a parent's OnDestroy still sees nothing half-gone of itself.
    std::vector<Transform*> children = obj->transform().children_;
    // Walks a copy, since each child erases itself from the parent's children_ during its own
    // call.
    for (auto* child : children) MarkDestroy(child->gameObject(), true);
    for (size_t i = 0; i < obj->components_.size(); ++i) MarkDestroy(obj->components_[i].get());
    if (Transform* p = obj->transform().parent_) {
        auto& s = p->children_;
        s.erase(std::find(s.begin(), s.end(), &obj->transform()));
        obj->transform().parent_ = nullptr;
        obj->transform().Moved();
        GameObject::HierarchyChanged();
    }
    obj->MarkDead();
    haveDead_ = true;
}

void Scene::FlushDestroyed() {
    // Queued destructions may queue more (OnDestroy destroying others).
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // The queues are moved out first, so requests made by OnDestroy land in empty ones and are
        // handled on the next turn. Something queued twice over, by itself and through its object,
        // is ignored once dead.
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto* c : comps) MarkDestroy(c);
        for (auto* o : objs) MarkDestroy(o, true);
    }
    if (!haveDead_) return;
    haveDead_ = false;
    // The raw pointer lists must be purged before the owning ones below, or alive() would be
    // called on freed components.
    std::erase_if(components_, [](Component* c) { return !c->alive(); });
    for (auto& list : phases_) std::erase_if(list, [](Component* c) { return !c->alive(); });
    std::erase_if(pendingStart_, [](Component* c) { return !c->alive(); });
    for (auto& o : objects_)
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
}

// ---- Sequences ---------------------------------------------------------

CoroutineHandle Scene::StartCoroutine(Component* owner, Routine routine) {
    // The frame now belongs to the entry, which destroys it when the sequence ends.
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto entry = std::make_unique<CoroutineEntry>();
    entry->id = nextCoroutineId_++;
    entry->owner = owner;
    entry->ownerLife = owner ? owner->lifeToken() : nullptr;
    entry->root = h;
    entry->active = h;
    // Entries live on the heap, so this reference holds even if the sequence starts others and
    // coroutines_ grows.
    CoroutineEntry& e = *entry;
    coroutines_.push_back(std::move(entry));
    Scene* previousScene = t_scene;
    t_scene = this;
    // The first part runs right away, up to its first wait, even outside Frame.
    Resume(e);
    t_scene = previousScene;
    return {e.id};
}

void Scene::Resume(CoroutineEntry& e) {
    WaitState* prevWait = t_wait;
    std::coroutine_handle<>* prevActive = t_active;
    t_wait = &e.wait;
    t_active = &e.active;
    // Resets the wait to None before resuming, so a condition from the previous wait cannot
    // linger.
    e.wait = WaitState{};
    e.running = true;
    e.active.resume();
    e.running = false;
    t_wait = prevWait;
    t_active = prevActive;
    if (e.root.done()) {
        // An exception ends only its own sequence: it is logged and does not reach the frame loop.
        if (auto err = e.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                Log::Error(std::string("sequence failed: ") + ex.what());
            } catch (...) {
                Log::Error("sequence failed");
            }
        }
        e.finished = true;
    }
}

void Scene::ResumeCoroutines() {
    // Sequences started during this pass have already run their first part, so they wait for the
    // next one.
    const size_t n = coroutines_.size();
    const TimeState& t = time_;
    for (size_t i = 0; i < n; ++i) {
        CoroutineEntry& e = *coroutines_[i];
        if (e.finished) continue;
        if (e.ownerLife && !e.ownerLife->alive) {
            e.finished = true;
            continue;
        }
        const WaitState& w = e.wait;
        // A wait marked with frame 10 is not examined in frame 10, only from frame 11 on.
        if (t.frameCount <= w.frame && w.kind != WaitState::Kind::None) continue;
        bool ready = true;
        switch (w.kind) {
            case WaitState::Kind::None:
            case WaitState::Kind::Frame:
                break;
            case WaitState::Kind::GameTime:
                ready = t.time + kTimeEpsilon >= w.until;
                break;
            case WaitState::Kind::Unscaled:
                ready = t.unscaledTime + kTimeEpsilon >= w.until;
                break;
            case WaitState::Kind::Until:
                // Without a predicate, Until never becomes ready, while While below is ready at
                // once.
                ready = w.predicate && w.predicate();
                break;
            case WaitState::Kind::While:
                ready = !(w.predicate && w.predicate());
                break;
        }
        // finished is tested again because the predicate itself may have stopped the sequence.
        if (ready && !e.finished) Resume(e);
    }
    for (auto it = coroutines_.begin(); it != coroutines_.end();) {
        // A coroutine that is still executing must not be destroyed, so its entry stays for a
        // later pass.
        if ((*it)->finished && !(*it)->running) {
            (*it)->root.destroy();
            it = coroutines_.erase(it);
        } else {
            ++it;
        }
    }
}

// Only flags the entry, so a sequence may stop itself; the frame is freed by ResumeCoroutines.
void Scene::StopCoroutine(CoroutineHandle handle) {
    for (auto& e : coroutines_)
        if (e->id == handle.id) e->finished = true;
}

// A null owner matches every sequence started without one.
void Scene::StopCoroutines(const Component* owner) {
    for (auto& e : coroutines_)
        if (e->owner == owner) e->finished = true;
}

bool Scene::IsRunning(CoroutineHandle handle) const {
    for (auto& e : coroutines_)
        if (e->id == handle.id) return !e->finished;
    return false;
}

size_t Scene::RunningCoroutines() const {
    return static_cast<size_t>(
        std::count_if(coroutines_.begin(), coroutines_.end(), [](auto& e) { return !e->finished; }));
}

}  // namespace engine
