/*
 * Runs a scene's tweens from an animation-phase hook and offers functions that create tweens and
 * register them. Tick passes the unscaled frame time to Run, which moves each tween through Goto
 * and then prunes those that ended or joined a sequence. The list shares ownership, so a handle
 * kept by a caller outlives the tween's removal from it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

TweenManager& TweenManager::Of(Scene& scene) {
    if (TweenManager* m = scene.FindObjectOfType<TweenManager>(true)) return *m;
    return *scene.CreateObject("Tweens")->AddComponent<TweenManager>();
}

void TweenManager::Awake() {
    // After Update and the sequences, so this frame's changes are drawn.
    hook_ = scene().AddHook(Phase::Animation, [this] { Tick(); });
}

void TweenManager::OnDestroy() {
    // The hook's lambda captures this, so it must be gone before the component is.
    if (hook_) scene().RemoveHook(hook_);
    hook_ = 0;
    tweens_.clear();
}

void TweenManager::AddTween(std::shared_ptr<Tween> tween) {
    if (!tween || tween->inSequence_) return;
    // A tween listed twice would advance by dt twice a frame.
    if (std::find(tweens_.begin(), tweens_.end(), tween) != tweens_.end()) return;
    tween->addedFrame_ = gameObject() ? scene().time().frameCount : -1;
    tweens_.push_back(std::move(tween));
}

void TweenManager::Tick() {
    if (!isActiveAndEnabled()) return;
    const TimeState& t = scene().time();
    Run(static_cast<float>(t.unscaledDeltaTime), t.frameCount);
}

// Passing -1 turns the added-frame check off, so a tween added just before moves at once.
void TweenManager::Advance(float dt) {
    Run(dt, -1);
}

// The size is read anew on each pass, so tweens added by a callback are reached in the same loop.
// In a Tick their added frame equals skipFrame and they wait; in Advance they move by the full dt.
void TweenManager::Run(float dt, int64_t skipFrame) {
    // Index loop over handles: callbacks may add tweens or kill any of them.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        // A tween may join a sequence after it was added here; from then on only the sequence may
        // move it.
        if (!t->isActive() || t->inSequence_) continue;
        if (skipFrame >= 0 && t->addedFrame_ == skipFrame) continue;
        t->Goto(t->elapsed_ + dt);
    }
    Prune();
}

void TweenManager::Prune() {
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->isActive() || t->inSequence_; });
}

size_t TweenManager::activeCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [](const std::shared_ptr<Tween>& t) { return t->isActive() && !t->inSequence_; }));
}

void TweenManager::KillAll(bool complete) {
    // Completion callbacks may change the list, so the loop walks a copy. Tweens they add are not
    // in it and keep running.
    auto all = tweens_;
    for (auto& t : all) t->Kill(complete);
    Prune();
}

// Matches by lifetime token, so only tweens linked to the target are found. Children of a sequence
// are passed over; the sequence itself is stopped if it carries the link.
int TweenManager::KillTweensOf(const Alive* target, bool complete) {
    if (!target) return 0;
    auto life = target->lifeToken();
    int n = 0;
    auto all = tweens_;
    for (auto& t : all) {
        if (!t->isActive() || t->inSequence_) continue;
        if (std::find(t->links_.begin(), t->links_.end(), life) == t->links_.end()) continue;
        t->Kill(complete);
        ++n;
    }
    Prune();
    return n;
}

namespace {
// The getter and setter look the object up through a Ref on each call instead of keeping the raw
// pointer. A null target yields a killed tween that no manager runs, so callers can still chain on
// the result.
std::shared_ptr<Vector3Tween> TransformTween(GameObject* target, Vector3 to, float duration, bool scale) {
    Ref<GameObject> ref(target);
    auto get = [ref, scale]() -> Vector3 {
        GameObject* o = ref.get();
        if (!o) return {};
        return scale ? o->transform().localScale() : o->transform().localPosition();
    };
    auto set = [ref, scale](const Vector3& v) {
        if (GameObject* o = ref.get())
            scale ? o->transform().setLocalScale(v) : o->transform().setLocalPosition(v);
    };
    auto tween = std::make_shared<Vector3Tween>(get, set, to, duration);
    if (!target) {
        tween->Kill();  // nothing to move
        return tween;
    }
    tween->SetLink(target);
    return TweenManager::Of(target->scene()).Add(tween);
}
}  // namespace

std::shared_ptr<Vector3Tween> TweenScale(GameObject* target, Vector3 to, float duration) {
    return TransformTween(target, to, duration, true);
}

std::shared_ptr<Vector3Tween> TweenLocalPosition(GameObject* target, Vector3 to, float duration) {
    return TransformTween(target, to, duration, false);
}

std::shared_ptr<FloatTween> TweenFloat(Scene& scene, std::function<float()> get,
                                       std::function<void(float)> set, float to, float duration) {
    auto tween = std::make_shared<FloatTween>(
        std::move(get), [set = std::move(set)](const float& v) { set(v); }, to, duration);
    return TweenManager::Of(scene).Add(tween);
}

// Registered while still empty. A sequence of length 0 completes on its first move, so fill it
// before then; the added-frame check leaves the rest of this frame for that.
std::shared_ptr<Sequence> NewSequence(Scene& scene) {
    return TweenManager::Of(scene).Add(std::make_shared<Sequence>());
}

}  // namespace engine
