#pragma once
// Tweens on unscaled time: a value moved from where it is when the tween
// starts (after its delay) to a target over a duration, along an ease. Tweens
// of scene objects stop silently once the object is gone; any tween can be
// linked to further owners the same way.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class Tween {
public:
    explicit Tween(float duration);
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetDelay(float seconds);
    // Default OutQuad.
    // Overshoot only matters for OutBack (kBackOvershoot times the power).
    Tween& SetEase(Ease ease, float overshoot = kBackOvershoot);
    Tween& OnComplete(std::function<void()> callback);
    // Stops silently, without completing, once the owner is destroyed.
    Tween& SetLink(const Alive* owner);

    // Stops the tween; with complete, it first jumps to its end and completes.
    void Kill(bool complete = false);

    bool isActive() const { return !killed_ && !completed_; }
    bool isComplete() const { return completed_; }
    bool isKilled() const { return killed_; }
    bool isStarted() const { return started_; }  // past its delay
    bool isInSequence() const { return inSequence_; }
    float delay() const { return delay_; }
    float duration() const { return duration_; }
    float fullDuration() const { return delay_ + duration_; }
    float elapsed() const { return elapsed_; }  // since it was added, delay included
    Ease ease() const { return ease_; }

    // Moves the tween to 'time' seconds after it was added (delay included).
    // Used by the manager and by sequences; time only runs forward.
    void Goto(float time);

protected:
    bool LinksAlive() const;
    void AddLink(std::shared_ptr<const Lifetime> life);
    float EasedAt(float t) const { return EaseValue(ease_, t, overshoot_); }
    // Leaf tweens: capture the start value, then set the value for eased progress.
    virtual void OnStart() {}
    virtual void Apply(float eased, bool atEnd) = 0;
    // Sequences override the whole move.
    virtual void Move(float localTime);
    void Complete();

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    float overshoot_ = kBackOvershoot;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool inSequence_ = false;

private:
    friend class Sequence;
    friend class TweenManager;
    std::function<void()> onComplete_;
    std::vector<std::shared_ptr<const Lifetime>> links_;
    int64_t addedFrame_ = -1;
};

// A value reached through a getter and a setter.
template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    ValueTween(Getter get, Setter set, T to, float duration)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), to_(to) {}

    // Starts from this value instead of the current one.
    ValueTween& From(T from) {
        from_ = from;
        hasFrom_ = true;
        return *this;
    }
    T to() const { return to_; }

protected:
    void OnStart() override {
        if (!hasFrom_) from_ = get_();
    }
    void Apply(float eased, bool atEnd) override { set_(atEnd ? to_ : Mix(from_, to_, eased)); }

private:
    static float Mix(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
    static Vector3 Mix(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
    static Vector2 Mix(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
    static Color Mix(Color a, Color b, float t) {
        return {Mathf::LerpUnclamped(a.r, b.r, t), Mathf::LerpUnclamped(a.g, b.g, t),
                Mathf::LerpUnclamped(a.b, b.b, t), Mathf::LerpUnclamped(a.a, b.a, t)};
    }

    Getter get_;
    Setter set_;
    T to_;
    T from_{};
    bool hasFrom_ = false;
};

using FloatTween = ValueTween<float>;
using Vector3Tween = ValueTween<Vector3>;

// Tweens placed on one timeline: Append puts a tween after everything so far,
// Insert at a given time from the sequence's start. A sequence owns its tweens
// (they stop running on their own) and moves them linearly in time; a child
// whose target died is skipped while the rest play on.
class Sequence : public Tween {
public:
    Sequence();

    Sequence& Append(std::shared_ptr<Tween> tween);
    Sequence& Insert(float atTime, std::shared_ptr<Tween> tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);
    // End of the last item so far (appends go here).
    float length() const { return duration_; }

protected:
    void Apply(float, bool) override {}
    void Move(float localTime) override;

private:
    struct Item {
        float at = 0;
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    void Place(float at, Item item);
    std::vector<Item> items_;  // by start time, insertion order among equals
};

}  // namespace engine
