/*
 * Moves tweens along from an elapsed time. Goto checks the links, takes off the delay and hands
 * the rest to Move, which calls OnStart once, then Apply, and Complete at the end. Sequence
 * overrides Move to pass its local time on to the Goto of its children, so child delays and nested
 * sequences follow the same path. Killed and completed are both final: Goto does nothing after
 * either.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

Tween::Tween(float duration) : duration_(std::max(duration, 0.0f)) {}

Tween::~Tween() = default;

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    ease_ = ease;
    overshoot_ = overshoot;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::SetLink(const Alive* owner) {
    if (owner) AddLink(owner->lifeToken());
    return *this;
}

void Tween::AddLink(std::shared_ptr<const Lifetime> life) {
    links_.push_back(std::move(life));
}

bool Tween::LinksAlive() const {
    for (auto& l : links_)
        if (!l || !l->alive) return false;
    return true;
}

// With complete set, even a tween still in its delay starts, takes its end value and runs its
// callback. A sequence whose callbacks made it longer is still active after the jump, so it is
// killed.
void Tween::Kill(bool complete) {
    if (!isActive()) return;
    if (complete) {
        Goto(std::max(elapsed_, fullDuration()));
        if (!isActive()) return;  // completed (or found its target gone)
    }
    killed_ = true;
}

// Marks completion before the callback runs, so a Kill or Goto made from it returns at once.
void Tween::Complete() {
    completed_ = true;
    // Moved out first: the callback may drop the last reference to this tween.
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    if (callback) callback();
}

void Tween::Goto(float time) {
    if (!isActive()) return;
    if (!LinksAlive()) {
        killed_ = true;  // the target is gone: stop without a word
        return;
    }
    elapsed_ = std::max(elapsed_, time);
    if (elapsed_ < delay_) return;
    Move(elapsed_ - delay_);
}

void Tween::Move(float local) {
    if (!started_) {
        started_ = true;
        OnStart();
    }
    // A duration of zero counts as the end as soon as the delay is over, so the division is not
    // reached with zero.
    bool atEnd = local >= duration_;
    float t = atEnd ? 1.0f : local / duration_;
    Apply(EasedAt(t), atEnd);
    // Checked again because the setter called by Apply may have killed the tween.
    if (atEnd && isActive()) Complete();
}

// ---- Sequence ----------------------------------------------------------

Sequence::Sequence() : Tween(0) {
    ease_ = Ease::Linear;
}

// The child's length is read here, so a delay set on it later does not extend the sequence.
// upper_bound keeps insertion order among equals: with items at 0, 1 and 1, a new one at 1 goes to
// index 3.
void Sequence::Place(float at, Item item) {
    item.at = std::max(at, 0.0f);
    float end = item.at + (item.tween ? item.tween->fullDuration() : 0.0f);
    duration_ = std::max(duration_, end);
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                                [](float t, const Item& i) { return t < i.at; });
    items_.insert(pos, std::move(item));
}

Sequence& Sequence::Insert(float atTime, std::shared_ptr<Tween> tween) {
    // A tween belongs to one timeline at most; a second one would move it as well.
    if (!tween || tween.get() == this || tween->inSequence_) return *this;
    tween->inSequence_ = true;
    Item item;
    item.tween = std::move(tween);
    Place(atTime, std::move(item));
    return *this;
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
    return Insert(duration_, std::move(tween));
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration_, std::move(callback));
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    Item item;
    item.callback = std::move(callback);
    Place(atTime, std::move(item));
    return *this;
}

// Items are sorted by start, so the first one not yet due ends the loop. A child at 1.5 gets
// Goto(0.5) when local is 2; finished children ignore the call.
void Sequence::Move(float local) {
    started_ = true;
    // Index loop and a copy of each item's handle: callbacks may add items or kill us.
    for (size_t i = 0; i < items_.size() && isActive(); ++i) {
        if (local < items_[i].at) break;
        if (items_[i].tween) {
            std::shared_ptr<Tween> t = items_[i].tween;
            t->Goto(local - items_[i].at);
        } else if (!items_[i].fired) {
            items_[i].fired = true;
            auto cb = items_[i].callback;
            if (cb) cb();
        }
    }
    // Completion goes by time alone, so a killed child does not hold the sequence back.
    if (local >= duration_ && isActive()) Complete();
}

}  // namespace engine
