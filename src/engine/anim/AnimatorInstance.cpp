/*
 * Plays an animation controller's state machines, one per layer, and blends the clips they show
 * into one skeleton pose. Setters change parameters, weights and speed; Update moves each layer's
 * clock, fade and transitions on, evaluates the pose and then delivers the queued events and state
 * entries. Queuing keeps listeners from changing layers while they are being walked. Clips, states
 * and bones are linked by index, so SetController clears the per-controller data before the bone
 * tables are rebuilt and the layers restarted. ApplyPose is a separate step that copies the
 * finished pose to the bound transforms.
 */
#include "engine/anim/AnimatorInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/AnimAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Several getters return a const reference, so the "nothing" answer needs an object that outlives
// the call.
const std::string kEmpty;
constexpr int kMaxEventPasses = 16;
constexpr double kEventSlack =
    1e-5;  // seconds of clip time  // a huge frame jump does not replay a looping clip's events forever

std::string Number(float v) {
    // Whole numbers print without a decimal point: 3.0 gives "3", 0.25 gives "0.25". The 1e9 bound
    // keeps the integer cast in range and sends infinities to %g.
    if (v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The smooth-damp step: a critically damped spring reaching the target in
// about dampTime, never overshooting it.
float SmoothDamp(float current, float target, float& velocity, float dampTime, float dt) {
    dampTime = std::max(0.0001f, dampTime);
    float omega = 2.0f / dampTime;
    float x = omega * dt;
    // The polynomial stands in for e^x, so decay is close to e^-x. With dampTime 0.2 and dt 0.02,
    // omega is 10, x is 0.2 and decay comes to about 0.819.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step passed the target from either side, or when there was no distance to
    // cover and out did not rise above it. Landing exactly on the target and dropping the velocity
    // stops the spring from swinging back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

// Walks depth-first, parent before children. The keys are views into the objects' names, so the
// map must not outlive or span a rename; BindHierarchy uses it as a local and drops it.
void CollectByName(Transform& t, std::unordered_map<std::string_view, Transform*>& out) {
    out.emplace(t.gameObject()->name(), &t);  // first (shallowest-first along the walk) wins
    for (size_t i = 0; i < t.childCount(); ++i)
        if (Transform* c = t.GetChild(i)) CollectByName(*c, out);
}

}  // namespace

const char* ToString(AnimatorCall::Kind kind) {
    switch (kind) {
        case AnimatorCall::Kind::SetController:
            return "SetController";
        case AnimatorCall::Kind::SetTrigger:
            return "SetTrigger";
        case AnimatorCall::Kind::ResetTrigger:
            return "ResetTrigger";
        case AnimatorCall::Kind::SetBool:
            return "SetBool";
        case AnimatorCall::Kind::SetInteger:
            return "SetInteger";
        case AnimatorCall::Kind::SetFloat:
            return "SetFloat";
        case AnimatorCall::Kind::SetLayerWeight:
            return "SetLayerWeight";
        case AnimatorCall::Kind::SetSpeed:
            return "SetSpeed";
        case AnimatorCall::Kind::Play:
            return "Play";
        case AnimatorCall::Kind::CrossFade:
            return "CrossFade";
        case AnimatorCall::Kind::StateEntered:
            return "StateEntered";
        case AnimatorCall::Kind::Event:
            return "Event";
    }
    return "?";
}

// Gives one log line per call, such as "SetFloat Speed 0.5" or "Play Run 0 0.25", where the
// numbers after a Play are the layer and the start time. For CrossFade the last number is the
// transition length as the caller passed it.
std::string AnimatorCall::ToString() const {
    std::string s = engine::ToString(kind);
    switch (kind) {
        case Kind::SetTrigger:
        case Kind::ResetTrigger:
        case Kind::SetController:
            return s + " " + name;
        case Kind::SetBool:
            return s + " " + name + (value != 0 ? " true" : " false");
        case Kind::SetInteger:
        case Kind::SetFloat:
            return s + " " + name + " " + Number(value);
        case Kind::SetLayerWeight:
            return s + " " + std::to_string(layer) + " " + Number(value);
        case Kind::SetSpeed:
            return s + " " + Number(value);
        case Kind::Play:
        case Kind::CrossFade:
            return s + " " + name + " " + std::to_string(layer) + " " + Number(value);
        case Kind::StateEntered:
        case Kind::Event:
            return s + " " + std::to_string(layer) + " " + name;
    }
    return s;
}

AnimatorInstance::AnimatorInstance() = default;

AnimatorInstance::AnimatorInstance(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

AnimatorInstance::~AnimatorInstance() = default;

// Takes a controller, or null to clear the instance. Speed, listeners, the extra skeleton and the
// bound root carry over to the new controller, while parameters, layers and events added to clips
// do not. Returns true only when a usable controller is in place, so clearing with null returns
// false.
bool AnimatorInstance::SetController(std::shared_ptr<const AnimatorController> controller) {
    bool ok = true;
    if (controller && !controller->finalized()) {
        // The shared controller is const and may serve other instances, so it is finalized as a
        // private copy. If that fails the instance ends up with no controller rather than keeping
        // the old one.
        auto copy = std::make_shared<AnimatorController>(*controller);
        std::string error;
        if (copy->Finalize(&error)) {
            controller = std::move(copy);
        } else {
            Log::Error("Animator: controller '" + controller->name + "' is unusable: " + error);
            controller = nullptr;
            ok = false;
        }
    }
    controller_ = std::move(controller);
    layers_.clear();  // they index the old controller's states
    params_.clear();
    // The index is refilled here while params_ stays empty until Rebind, so no parameter may be
    // looked up between the two.
    paramIndex_.clear();
    warned_.clear();
    ownEvents_.clear();
    hasOwnEvents_.clear();
    if (controller_) {
        for (size_t i = 0; i < controller_->parameters.size(); ++i)
            paramIndex_.emplace(controller_->parameters[i].name, static_cast<int>(i));
        ownEvents_.resize(controller_->clips.size());
        hasOwnEvents_.assign(controller_->clips.size(), 0);
    }
    // The order matters: RebuildBinding can evaluate a pose, and with layers_ still empty that
    // yields the rest pose instead of reading old state indices against the new clips. Rebind then
    // creates the new layers.
    Record(AnimatorCall::Kind::SetController, controller_ ? controller_->name : std::string());
    RebuildBinding();
    Rebind();
    return ok && controller_ != nullptr;
}

bool AnimatorInstance::SetController(std::string_view assetName) {
    auto c = AnimAssets::LoadController(assetName);
    if (!c) {
        SetController(std::shared_ptr<const AnimatorController>());
        return false;
    }
    return SetController(std::move(c));
}

// Restarts the current controller: parameters return to their defaults, layers to their declared
// weights and default states, and undelivered events are dropped. Entering a default state this
// way queues no state entry. Speed, listeners and added clip events are kept.
void AnimatorInstance::Rebind() {
    params_.clear();
    layers_.clear();
    pending_.clear();
    if (controller_) {
        for (const auto& def : controller_->parameters) {
            Param p;
            p.type = def.type;
            p.f = def.defaultValue;
            p.i = static_cast<int>(def.defaultValue);
            // The default is stored as one float and spread over the three views of a parameter:
            // 2.5 gives f 2.5, i 2 and b true.
            p.b = def.defaultValue != 0;
            params_.push_back(p);
        }
        for (const auto& def : controller_->layers) {
            Layer l;
            l.weight = def.weight;
            // A layer without states keeps a negative current state, which Update and EvaluatePose
            // test before using the index.
            if (!def.states.empty()) l.current.state = def.defaultIndex;
            layers_.push_back(l);
        }
    }
    pose_.SetToRest(skeleton_);
}

// ---- parameters -------------------------------------------------------------

void AnimatorInstance::Warn(std::string_view key, const std::string& message) {
    // Logs once per key until the next SetController, so a wrong name used each frame does not
    // flood the log.
    if (warned_.emplace(key).second) Log::Warning("Animator: " + message);
}

// Looks up a parameter for a setter. Returns null after a warning when the name is missing or the
// type does not fit; without a controller it returns null silently. Bool and Trigger are not
// interchangeable here, although both store their value in b.
AnimatorInstance::Param* AnimatorInstance::FindParam(std::string_view name, AnimParamType type,
                                                     const char* what) {
    auto it = paramIndex_.find(name);
    if (it == paramIndex_.end()) {
        if (controller_) Warn(name, "parameter '" + std::string(name) + "' does not exist");
        return nullptr;
    }
    Param& p = params_[static_cast<size_t>(it->second)];
    // Ints and floats read each other's setters, as game code mixes them freely.
    bool numeric = (type == AnimParamType::Float || type == AnimParamType::Int) &&
                   (p.type == AnimParamType::Float || p.type == AnimParamType::Int);
    if (p.type != type && !numeric) {
        Warn(name, std::string(what) + " on parameter '" + std::string(name) + "' of another type");
        return nullptr;
    }
    return &p;
}

// Lookup for the getters, with no warning and no type check: an unknown name simply reads as false
// or 0.
const AnimatorInstance::Param* AnimatorInstance::FindParamConst(std::string_view name) const {
    auto it = paramIndex_.find(name);
    return it == paramIndex_.end() ? nullptr : &params_[static_cast<size_t>(it->second)];
}

void AnimatorInstance::SetTrigger(std::string_view name) {
    // The setters record the call before the lookup, so the log also shows calls that had no
    // effect.
    Record(AnimatorCall::Kind::SetTrigger, name, 1);
    if (Param* p = FindParam(name, AnimParamType::Trigger, "SetTrigger")) p->b = true;
}

void AnimatorInstance::ResetTrigger(std::string_view name) {
    Record(AnimatorCall::Kind::ResetTrigger, name, 0);
    if (Param* p = FindParam(name, AnimParamType::Trigger, "ResetTrigger")) p->b = false;
}

void AnimatorInstance::SetBool(std::string_view name, bool value) {
    Record(AnimatorCall::Kind::SetBool, name, value ? 1.0f : 0.0f);
    if (Param* p = FindParam(name, AnimParamType::Bool, "SetBool")) p->b = value;
}

void AnimatorInstance::SetInteger(std::string_view name, int value) {
    Record(AnimatorCall::Kind::SetInteger, name, static_cast<float>(value));
    if (Param* p = FindParam(name, AnimParamType::Int, "SetInteger")) {
        // Both number views are written together, because blends read f while Equals and NotEqual
        // read i.
        p->i = value;
        p->f = static_cast<float>(value);
    }
}

void AnimatorInstance::SetFloat(std::string_view name, float value) {
    Record(AnimatorCall::Kind::SetFloat, name, value);
    if (Param* p = FindParam(name, AnimParamType::Float, "SetFloat")) {
        p->f = value;
        // The cast cuts toward zero: 2.7 is stored as 2 and -2.7 as -2.
        p->i = static_cast<int>(value);
        // An immediate set ends any damping in progress; leftover velocity would otherwise push
        // the next damped call.
        p->velocity = 0;
    }
}

// Moves the parameter part of the way to value and keeps the spring's velocity in the parameter,
// so the caller repeats the call each frame until it arrives. The log holds the target, not the
// damped result.
void AnimatorInstance::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Record(AnimatorCall::Kind::SetFloat, name, value);
    Param* p = FindParam(name, AnimParamType::Float, "SetFloat");
    if (!p) return;
    // Written as negated comparisons so that NaN also takes the direct path. A deltaTime of
    // exactly 0 matches neither branch and leaves f where it was, so a paused game does not make
    // the value jump.
    if (!(dampTime > 0) || !(deltaTime >= 0)) {
        p->f = value;
        p->velocity = 0;
    } else if (deltaTime > 0) {
        p->f = SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
    }
    p->i = static_cast<int>(p->f);
}

bool AnimatorInstance::GetBool(std::string_view name) const {
    const Param* p = FindParamConst(name);
    return p && p->b;
}

int AnimatorInstance::GetInteger(std::string_view name) const {
    const Param* p = FindParamConst(name);
    return p ? p->i : 0;
}

float AnimatorInstance::GetFloat(std::string_view name) const {
    const Param* p = FindParamConst(name);
    return p ? p->f : 0.0f;
}

bool AnimatorInstance::IsTriggerSet(std::string_view name) const {
    const Param* p = FindParamConst(name);
    return p && p->type == AnimParamType::Trigger && p->b;
}

bool AnimatorInstance::HasParameter(std::string_view name) const {
    return FindParamConst(name) != nullptr;
}

// ---- layers and speed ---------------------------------------------------------

int AnimatorInstance::GetLayerIndex(std::string_view name) const {
    return controller_ ? controller_->FindLayer(name) : -1;
}

float AnimatorInstance::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

void AnimatorInstance::SetLayerWeight(int layer, float weight) {
    Record(AnimatorCall::Kind::SetLayerWeight, {}, weight, layer);
    if (layer < 0 || layer >= layerCount()) {
        Warn("layer:" + std::to_string(layer), "no layer " + std::to_string(layer));
        return;
    }
    // Weights stay within 0 to 1, which EvaluatePose relies on when it uses them as blend factors.
    layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

void AnimatorInstance::SetSpeed(float speed) {
    Record(AnimatorCall::Kind::SetSpeed, {}, speed);
    // Negative speeds are accepted: clips then run backwards and fire no events, while fades still
    // move forward. NaN and infinity become 0, as they would spoil every later clock value.
    speed_ = std::isfinite(speed) ? speed : 0.0f;
}

// ---- states -------------------------------------------------------------------

const AnimStateDef& AnimatorInstance::StateDef(int layer, int state) const {
    return controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// Works out what a state plays right now: one or two clips with weights summing to 1, the length
// in seconds, and the dominant clip that stands for the state in events, exit times and clip
// names. A blend reads its parameter afresh at each call, so the result can change between frames.
AnimatorInstance::Motion AnimatorInstance::MotionOf(int layer, int state) const {
    Motion m;
    if (state < 0) return m;
    const AnimStateDef& def = StateDef(layer, state);
    const auto& clips = controller_->clips;
    if (!def.IsBlend()) {
        if (def.clipIndex >= 0) {
            m.clip[0] = def.clipIndex;
            m.weight[0] = 1;
            m.count = 1;
            m.length = clips[static_cast<size_t>(def.clipIndex)].length;
            m.dominant = def.clipIndex;
        }
        return m;
    }
    float v = params_[static_cast<size_t>(def.blendParamIndex)].f;
    const auto& c = def.blend;
    // Outside the threshold range the nearest end clip plays alone; there is no extrapolation.
    if (v <= c.front().threshold || c.size() == 1) {
        m.clip[0] = c.front().clipIndex;
        m.weight[0] = 1;
        m.count = 1;
    } else if (v >= c.back().threshold) {
        m.clip[0] = c.back().clipIndex;
        m.weight[0] = 1;
        m.count = 1;
    } else {
        size_t i = 0;
        while (i + 2 < c.size() && v > c[i + 1].threshold) ++i;
        // The scan needs thresholds in ascending order. With thresholds 0, 2 and 6 and v = 3 it
        // stops at i = 1, span is 4 and t is 0.25, so the second clip weighs 0.75 and the third
        // 0.25. The span test avoids dividing by zero when two thresholds are equal.
        float span = c[i + 1].threshold - c[i].threshold;
        float t = span > 0 ? (v - c[i].threshold) / span : 1.0f;
        m.clip[0] = c[i].clipIndex;
        m.weight[0] = 1 - t;
        m.clip[1] = c[i + 1].clipIndex;
        m.weight[1] = t;
        m.count = 2;
    }
    m.length = 0;
    // The length is the weighted mean, so the cycle stretches smoothly with the blend: weights
    // 0.75 and 0.25 on clips of 1 s and 2 s give 1.25 s.
    for (int k = 0; k < m.count; ++k) m.length += m.weight[k] * clips[static_cast<size_t>(m.clip[k])].length;
    // On an equal split the lower clip stays dominant.
    m.dominant = m.count == 2 && m.weight[1] > m.weight[0] ? m.clip[1] : m.clip[0];
    return m;
}

// Picks the side of a fade that counts as "current" to the outside: the destination takes over
// from the halfway point, for example at 0.2 s of a 0.4 s fade.
const AnimatorInstance::Playing& AnimatorInstance::Shown(const Layer& l) const {
    if (l.fading && l.fadeLength > 0 && l.fadeElapsed >= 0.5f * l.fadeLength) return l.next;
    return l.current;
}

// Finds a state by name. A layer of 0 or more searches that layer; a negative one searches from
// layer 0 up and takes the first match. On failure the result is -1 and stateIndex is -1 too, so
// callers test just the returned layer.
int AnimatorInstance::ResolveLayer(std::string_view state, int layer, int* stateIndex, const char* what) {
    *stateIndex = -1;
    if (!controller_) return -1;
    if (layer >= 0) {
        if (layer < layerCount())
            *stateIndex = controller_->layers[static_cast<size_t>(layer)].FindState(state);
    } else {
        for (int i = 0; i < layerCount() && *stateIndex < 0; ++i) {
            *stateIndex = controller_->layers[static_cast<size_t>(i)].FindState(state);
            if (*stateIndex >= 0) layer = i;
        }
    }
    if (*stateIndex < 0) {
        Warn(std::string(what) + ":" + std::string(state) + ":" + std::to_string(layer),
             std::string(what) + ": no state '" + std::string(state) + "' on layer " + std::to_string(layer));
        return -1;
    }
    return layer;
}

// Cuts straight to a state and drops a running fade. Playing the state that is already current
// restarts it and announces the entry again.
bool AnimatorInstance::Play(std::string_view state, int layer, float normalizedTime) {
    int index;
    layer = ResolveLayer(state, layer, &index, "Play");
    Record(AnimatorCall::Kind::Play, state, normalizedTime, layer);
    if (layer < 0) return false;
    Layer& l = layers_[static_cast<size_t>(layer)];
    l.fading = false;
    l.current = Playing::At(index, std::isfinite(normalizedTime) ? normalizedTime : 0.0);
    Record(AnimatorCall::Kind::StateEntered, StateDef(layer, index).name, 0, layer);
    pending_.push_back({false, {}, layer, StateDef(layer, index).name});
    // Inside an update the queue waits for the flush at its end; otherwise listeners hear of the
    // entry before this call returns.
    if (!updating_) Flush();
    return true;
}

bool AnimatorInstance::CrossFade(std::string_view state, float transitionLength, int layer,
                                 float normalizedTime) {
    int index;
    int resolved = ResolveLayer(state, layer, &index, "CrossFade");
    Record(AnimatorCall::Kind::CrossFade, state, transitionLength, resolved);
    if (resolved < 0) return false;
    const Layer& l = layers_[static_cast<size_t>(resolved)];
    // During a fade the state being left is the destination of that fade, as in CheckTransitions.
    const Playing& active = l.fading ? l.next : l.current;
    float length = MotionOf(resolved, active.state).length;
    // std::max returns its first argument when the second is NaN, so a NaN length becomes an
    // immediate cut.
    float seconds = std::max(0.0f, transitionLength) * length;
    StartTransition(resolved, index, seconds, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
    if (!updating_) Flush();
    return true;
}

bool AnimatorInstance::CrossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                            float normalizedTime) {
    int index;
    int resolved = ResolveLayer(state, layer, &index, "CrossFade");
    // Logged under the same kind as CrossFade, although the value here is in seconds.
    Record(AnimatorCall::Kind::CrossFade, state, seconds, resolved);
    if (resolved < 0) return false;
    StartTransition(resolved, index, std::max(0.0f, seconds),
                    std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
    if (!updating_) Flush();
    return true;
}

// Shared by the cross-fade calls and the controller's own transitions. It queues the state entry
// but leaves delivery to the caller, since it also runs in the middle of an update.
void AnimatorInstance::StartTransition(int layer, int state, float seconds, float offset) {
    Layer& l = layers_[static_cast<size_t>(layer)];
    Playing dest = Playing::At(state, offset);
    // Zero, negative and NaN lengths switch at once.
    if (!(seconds > 0)) {
        l.fading = false;
        l.current = dest;
    } else {
        // A fade interrupting a fade starts from whichever side shows most.
        if (l.fading) l.current = Shown(l);
        // A fade holds two sides at most, so the interrupted fade is first reduced to one. Stopped
        // at 0.1 s of 0.4 s it keeps its old source, at 0.3 s its destination.
        l.next = dest;
        l.fading = true;
        l.fadeLength = seconds;
        l.fadeElapsed = 0;
    }
    const std::string& name = StateDef(layer, state).name;
    // The entry is announced when the fade starts, not when it completes.
    Record(AnimatorCall::Kind::StateEntered, name, 0, layer);
    pending_.push_back({false, {}, layer, name});
}

// ---- the frame ------------------------------------------------------------------

void AnimatorInstance::Update(float deltaTime) {
    if (!std::isfinite(deltaTime)) deltaTime = 0;
    if (!controller_) return;
    updating_ = true;
    time_ += deltaTime;
    for (int i = 0; i < layerCount(); ++i) {
        Layer& l = layers_[static_cast<size_t>(i)];
        if (l.current.state < 0) continue;
        // Layer 0 fires events whatever its weight; a higher layer with weight 0 still advances
        // and changes state, but stays silent.
        bool events = i == 0 || l.weight > 0;
        Advance(i, l.current, deltaTime, events);
        if (l.fading) {
            // Both sides of a fade keep moving, and both can fire events.
            Advance(i, l.next, deltaTime, events);
            // The fade clock follows the instance speed but not the speed of either state; fabs
            // lets it finish during reverse playback too.
            l.fadeElapsed += deltaTime * std::fabs(speed_);
            if (l.fadeElapsed >= l.fadeLength) {
                l.current = l.next;
                l.fading = false;
            }
        }
        // Runs after the clocks have moved, because ExitReached compares the times before and
        // after this frame's advance. At most one transition is taken per layer and update.
        CheckTransitions(i);
    }
    EvaluatePose();
    updating_ = false;
    // Delivery comes last, when layers and pose are settled, so a listener may call Play or even
    // SetController.
    Flush();
}

// Moves one playing state's clock. Time is counted in lengths of the state and keeps growing over
// loops, so 2.25 is a quarter into the third pass. With a 2 s state at speed 1, a step of 0.1 s
// adds 0.05.
void AnimatorInstance::Advance(int layer, Playing& p, float deltaTime, bool events) {
    Motion m = MotionOf(layer, p.state);
    // The floor keeps the division finite for states with no clip or a zero-length one.
    float length = std::max(m.length, 1e-4f);
    float rate = StateDef(layer, p.state).speed * speed_;
    double from = p.time;
    double to = from + static_cast<double>(deltaTime) * rate / length;
    if (!std::isfinite(to)) to = from;
    p.prev = from;
    p.time = to;
    if (events && m.dominant >= 0 && to >= from) {
        // Events are placed in the dominant clip's own seconds, which in a blend differs from the
        // blended length, so the normalized range is scaled by that clip.
        float clipLength = controller_->clips[static_cast<size_t>(m.dominant)].length;
        FireEvents(layer, p.state, m.dominant, from * clipLength, to * clipLength, p.fresh);
    }
    // Cleared even when no events were fired, so raising a layer's weight later does not replay
    // the events at the state's start.
    p.fresh = false;
}

// Queues the clip's events that lie between two playback times in seconds. inclusive is set on a
// state's first advance; without it an event exactly at the start time, such as 0, would be
// missed, as the window is open at its lower end.
void AnimatorInstance::FireEvents(int layer, int state, int clip, double from, double to, bool inclusive) {
    const AnimClip& c = controller_->clips[static_cast<size_t>(clip)];
    const auto& list =
        hasOwnEvents_[static_cast<size_t>(clip)] ? ownEvents_[static_cast<size_t>(clip)] : c.events;
    if (list.empty()) return;
    auto fire = [&](const ClipEvent& e) {
        AnimationEvent ev;
        ev.function = e.function;
        ev.stringParameter = e.stringParameter;
        ev.floatParameter = e.floatParameter;
        ev.intParameter = e.intParameter;
        ev.time = e.time;
        ev.clip = c.name;
        ev.state = StateDef(layer, state).name;
        ev.layer = layer;
        Record(AnimatorCall::Kind::Event, e.function, e.time, layer);
        pending_.push_back({true, std::move(ev), layer, {}});
    };
    // Frames cover (from, to] shifted by a hair, so an event at the very end of
    // a clip is not lost to rounding of the summed frame times, and the next
    // frame's window starts where this one ended: each event fires once.
    const double eps = kEventSlack;
    // Moving from 0.4 to 0.5, an event at 0.5 fires now; the next window starts just above 0.50001
    // and skips it.
    auto due = [&](double t) { return (t > from + eps || (inclusive && t > from - eps)) && t <= to + eps; };
    if (!c.loop) {
        double length = c.length;
        // Past the end both limits equal the length, which leaves an empty window, so a finished
        // clip does not repeat its last event.
        from = std::min(from, length);
        to = std::min(to, length);
        for (const auto& e : list)
            if (due(e.time)) fire(e);
        return;
    }
    // Looping: every pass the frame covers fires the pass's events once.
    double first = std::floor((from - eps) / c.length);
    double last = std::floor((to + eps) / c.length);
    // After a long jump the latest passes are the ones kept: a span of 100 passes is cut to the
    // last 16.
    if (last - first >= kMaxEventPasses) first = last - (kMaxEventPasses - 1);
    // Counted passes: with pass numbers past 2^53 (a very short clip) ++pass
    // would never reach the last one.
    const int passes = last >= first ? static_cast<int>(last - first) + 1 : 0;
    for (int k = 0; k < passes; ++k)
        for (const auto& e : list)
            if (due((first + k) * c.length + e.time)) fire(e);
}

bool AnimatorInstance::ExitReached(int layer, const AnimTransitionDef& t, const Playing& active) const {
    // A hair of slack: summed frame times land just short of 1.0 as often as not.
    constexpr double slack = 1e-6;
    int clip = MotionOf(layer, active.state).dominant;
    bool loops = clip >= 0 && controller_->clips[static_cast<size_t>(clip)].loop;
    // For a clip that does not loop, or an exit time of 1 or more, the condition stays true once
    // reached. An exit time of 2.5 on a loop means two and a half passes.
    if (!loops || t.exitTime >= 1) return active.time + slack >= t.exitTime;
    // Inside a loop the exit point comes round every pass; it counts in the frame that reaches it.
    return std::floor(active.time - t.exitTime + slack) > std::floor(active.prev - t.exitTime + slack) &&
           active.time + slack >= t.exitTime;
}

// All conditions must hold, and an empty list holds. When an exit point inside a loop passes while
// another condition is false, the transition has to wait for the next pass.
bool AnimatorInstance::ConditionsHold(int layer, const AnimTransitionDef& t, const Playing& active) const {
    if (t.hasExitTime && !ExitReached(layer, t, active)) return false;
    for (const auto& c : t.conditions) {
        const Param& p = params_[static_cast<size_t>(c.paramIndex)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = p.b;
                break;
            case ConditionMode::IfNot:
                ok = !p.b;
                break;
            case ConditionMode::Equals:
                // Equality is tested on whole numbers on both sides, so a float parameter at 2.7
                // equals a threshold of 2.
                ok = p.i == static_cast<int>(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = p.i != static_cast<int>(c.threshold);
                break;
            case ConditionMode::Greater:
                ok = p.type == AnimParamType::Int ? p.i > c.threshold : p.f > c.threshold;
                break;
            case ConditionMode::Less:
                ok = p.type == AnimParamType::Int ? p.i < c.threshold : p.f < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Runs for the transition that is taken, not for those merely tested, so a trigger stays set
// across frames until a transition uses it or ResetTrigger clears it.
void AnimatorInstance::ConsumeTriggers(const AnimTransitionDef& t) {
    for (const auto& c : t.conditions) {
        Param& p = params_[static_cast<size_t>(c.paramIndex)];
        if (p.type == AnimParamType::Trigger) p.b = false;
    }
}

// Tests the any-state transitions first and then those of the active state, each in list order;
// the first that holds wins, so order in the controller is priority.
void AnimatorInstance::CheckTransitions(int layer) {
    Layer& l = layers_[static_cast<size_t>(layer)];
    const AnimLayerDef& def = controller_->layers[static_cast<size_t>(layer)];
    // While fading, the destination is what the machine stands on.
    const Playing& active = l.fading ? l.next : l.current;
    const AnimTransitionDef* take = nullptr;
    for (const auto& t : def.anyState) {
        // Without this test an any-state transition whose condition stays true would restart its
        // own target each frame.
        if (t.toIndex == active.state && !t.canTransitionToSelf) continue;
        if (ConditionsHold(layer, t, active)) {
            take = &t;
            break;
        }
    }
    if (!take)
        for (const auto& t : def.states[static_cast<size_t>(active.state)].transitions)
            if (ConditionsHold(layer, t, active)) {
                take = &t;
                break;
            }
    if (!take) return;
    ConsumeTriggers(*take);
    // The duration is passed on as seconds and the offset as a normalized start time in the target
    // state.
    StartTransition(layer, take->toIndex, take->duration, take->offset);
}

// ---- read-back ------------------------------------------------------------------

const std::string& AnimatorInstance::GetCurrentClipName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return kEmpty;
    const Playing& p = Shown(layers_[static_cast<size_t>(layer)]);
    if (p.state < 0) return kEmpty;
    int clip = MotionOf(layer, p.state).dominant;
    return clip < 0 ? kEmpty : controller_->clips[static_cast<size_t>(clip)].name;
}

const std::string& AnimatorInstance::GetCurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return kEmpty;
    const Playing& p = Shown(layers_[static_cast<size_t>(layer)]);
    return p.state < 0 ? kEmpty : StateDef(layer, p.state).name;
}

float AnimatorInstance::GetCurrentNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    // Includes completed loops, so callers that want the position within a pass must take the
    // fraction themselves.
    return static_cast<float>(Shown(layers_[static_cast<size_t>(layer)]).time);
}

float AnimatorInstance::GetCurrentStateLength(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    const Playing& p = Shown(layers_[static_cast<size_t>(layer)]);
    // The length at normal speed, from the current blend weights; neither the state's nor the
    // instance's speed is applied.
    return p.state < 0 ? 0.0f : MotionOf(layer, p.state).length;
}

bool AnimatorInstance::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].fading;
}

const std::string& AnimatorInstance::GetNextStateName(int layer) const {
    if (!IsInTransition(layer)) return kEmpty;
    return StateDef(layer, layers_[static_cast<size_t>(layer)].next.state).name;
}

bool AnimatorInstance::IsPlayingClip(std::string_view fragment) const {
    for (int i = 0; i < layerCount(); ++i) {
        // Higher layers with no weight add nothing to the pose, so their clips do not count as
        // playing. During a fade the side returned by Shown is the one compared.
        if (i > 0 && layers_[static_cast<size_t>(i)].weight <= 0) continue;
        if (GetCurrentClipName(i).find(fragment) != std::string::npos) return true;
    }
    return false;
}

// ---- events and listeners -------------------------------------------------------

int AnimatorInstance::AddEventListener(EventListener listener) {
    eventListeners_.emplace_back(nextListenerId_, std::move(listener));
    // Both listener kinds draw from one counter, so an id identifies a single listener, and
    // passing it to the other kind's remove call does nothing.
    return nextListenerId_++;
}

void AnimatorInstance::RemoveEventListener(int id) {
    std::erase_if(eventListeners_, [id](const auto& e) { return e.first == id; });
}

int AnimatorInstance::AddStateEnterListener(StateEnterListener listener) {
    enterListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void AnimatorInstance::RemoveStateEnterListener(int id) {
    std::erase_if(enterListeners_, [id](const auto& e) { return e.first == id; });
}

// Adds an event for this instance alone. The controller is shared and const, so the first addition
// copies the clip's event list and FireEvents uses the copy from then on. Additions last until the
// next SetController; Rebind keeps them. Returns false when the clip is not found.
bool AnimatorInstance::AddClipEvent(std::string_view clip, float time, std::string function) {
    int index = controller_ ? controller_->FindClip(clip) : -1;
    if (index < 0) return false;
    auto i = static_cast<size_t>(index);
    if (!hasOwnEvents_[i]) {
        ownEvents_[i] = controller_->clips[i].events;
        hasOwnEvents_[i] = 1;
    }
    ClipEvent e;
    e.time = time;
    e.function = std::move(function);
    auto& list = ownEvents_[i];
    // Inserting at the upper bound keeps the time order and puts a new event after existing ones
    // at the same time, so they fire in the order they were added.
    list.insert(std::upper_bound(list.begin(), list.end(), e.time,
                                 [](float t, const ClipEvent& x) { return t < x.time; }),
                std::move(e));
    return true;
}

std::string AnimatorInstance::FindClipName(std::string_view fragment) const {
    if (controller_)
        for (const auto& c : controller_->clips)
            if (c.name.find(fragment) != std::string::npos) return c.name;
    return {};
}

void AnimatorInstance::DeliverEvent(const AnimationEvent& e) {
    // Because a copy is walked, a listener removed by an earlier one during this delivery is still
    // called this one time, and one added now first hears the next delivery.
    auto listeners = eventListeners_;  // a listener may remove itself
    for (auto& [id, fn] : listeners)
        if (fn) fn(e);
}

void AnimatorInstance::DeliverStateEnter(int layer, const std::string& state) {
    auto listeners = enterListeners_;
    for (auto& [id, fn] : listeners)
        if (fn) fn(layer, state);
}

// Delivers queued events and entries in the order they were queued, and goes on until listeners
// cause no more.
void AnimatorInstance::Flush() {
    if (flushing_) return;  // the outer flush picks up what listeners cause
    flushing_ = true;
    while (!pending_.empty()) {
        std::vector<Pending> batch;
        // Swapping the queue out first lets listeners append to pending_ without disturbing the
        // loop. A Rebind from a listener clears pending_, but the batch in hand is still delivered
        // in full.
        batch.swap(pending_);
        for (auto& p : batch) {
            if (p.isEvent)
                DeliverEvent(p.event);
            else
                DeliverStateEnter(p.layer, p.state);
        }
    }
    flushing_ = false;
}

// ---- pose -----------------------------------------------------------------------

void AnimatorInstance::SetSkeleton(const Skeleton& skeleton) {
    extraSkeleton_ = skeleton;
    RebuildBinding();
    // Discards the pose that rebinding may just have evaluated; the rest pose stands until the
    // next evaluation.
    pose_.SetToRest(skeleton_);
}

// Builds the bone list from the extra skeleton, then the controller's declared bones, then the
// bones its clips key. On a shared name the extra skeleton's rest values win over the declared
// ones. Everything sized or indexed by bone is rebuilt here, so it must run after any change to
// those sources.
void AnimatorInstance::RebuildBinding() {
    skeleton_ = extraSkeleton_;
    if (controller_) {
        const Skeleton& declared = controller_->skeleton;
        for (size_t i = 0; i < declared.size(); ++i) {
            int b = static_cast<int>(i);
            if (skeleton_.IndexOf(declared.name(b)) < 0)
                skeleton_.Add(declared.name(b), declared.restPosition(b), declared.restRotation(b));
        }
    }
    // One entry per clip and within it one skeleton index per track, in the same order, so
    // AccumulateLayer needs no name lookups.
    clipBones_.clear();
    if (controller_)
        for (const auto& clip : controller_->clips) {
            std::vector<int> bones;
            bones.reserve(clip.tracks.size());
            for (const auto& t : clip.tracks) bones.push_back(skeleton_.Add(t.bone));
            clipBones_.push_back(std::move(bones));
        }
    for (const auto& [name, rest] : boundRest_)
        skeleton_.SetRest(skeleton_.IndexOf(name), rest.first, rest.second);
    size_t n = skeleton_.size();
    layerPos_.assign(n, Vector3::zero());
    layerRot_.assign(n, Quaternion::identity());
    coverPos_.assign(n, 0);
    coverRot_.assign(n, 0);
    pose_.SetToRest(skeleton_);
    if (bindRoot_) {
        // The root is released and bound again because the bone indices have changed;
        // BindHierarchy sets bindRoot_ anew.
        GameObject* root = bindRoot_.get();
        bindRoot_.reset();
        BindHierarchy(root->transform());
    } else {
        bound_.clear();
    }
}

// Links bones to the transforms of the same name under root. Bones without a match keep an empty
// reference and are skipped when the pose is written.
void AnimatorInstance::BindHierarchy(Transform& root) {
    std::unordered_map<std::string_view, Transform*> byName;
    CollectByName(root, byName);
    bindRoot_ = Ref<GameObject>(root.gameObject());
    bound_.assign(skeleton_.size(), Ref<GameObject>());
    for (size_t i = 0; i < skeleton_.size(); ++i) {
        int b = static_cast<int>(i);
        auto it = byName.find(skeleton_.name(b));
        if (it == byName.end()) continue;
        bound_[i] = Ref<GameObject>(it->second->gameObject());
        // The rest values are taken the first time a name is bound and reused afterwards. By a
        // later rebind the transform may hold an animated pose, which must not become the rest
        // pose.
        auto rest = boundRest_.find(skeleton_.name(b));
        if (rest == boundRest_.end())
            rest = boundRest_
                       .emplace(skeleton_.name(b),
                                std::make_pair(it->second->localPosition(), it->second->localRotation()))
                       .first;
        skeleton_.SetRest(b, rest->second.first, rest->second.second);
    }
    // The rest pose may have changed under bones no clip keys.
    EvaluatePose();
}

// Writes local position and rotation to all bound bones that still exist, including those no clip
// keys: they receive their rest values, so changes made to them elsewhere are overwritten. Scale
// is left alone.
void AnimatorInstance::ApplyPose() {
    size_t n = std::min(bound_.size(), pose_.size());
    for (size_t i = 0; i < n; ++i)
        if (GameObject* o = bound_[i].get()) {
            o->transform().setLocalPosition(pose_.positions[i]);
            o->transform().setLocalRotation(pose_.rotations[i]);
        }
}

void AnimatorInstance::ApplyPose(Transform& root) {
    // Names are resolved again when the root differs from the bound one. Objects added later under
    // the same root are not picked up by this call.
    if (bindRoot_.get() != root.gameObject()) BindHierarchy(root);
    ApplyPose();
}

size_t AnimatorInstance::BoundBoneCount() const {
    size_t n = 0;
    for (const auto& r : bound_)
        if (r) ++n;
    return n;
}

// Computes the pose from the current clocks, weights and parameters without advancing anything, so
// it can be repeated freely. It starts from the rest pose and lays the layers over it from 0
// upwards.
void AnimatorInstance::EvaluatePose() {
    pose_.SetToRest(skeleton_);
    if (skeleton_.empty()) return;
    for (int i = 0; i < layerCount(); ++i) {
        const Layer& l = layers_[static_cast<size_t>(i)];
        if (l.weight <= 0 || l.current.state < 0) continue;
        // The cover values are per layer and must start at 0; the blended values need no reset,
        // since a bone's first contribution overwrites them.
        std::fill(coverPos_.begin(), coverPos_.end(), 0.0f);
        std::fill(coverRot_.begin(), coverRot_.end(), 0.0f);
        float f = l.fading && l.fadeLength > 0 ? Mathf::Clamp01(l.fadeElapsed / l.fadeLength) : 0.0f;
        // The two sides share a weight of 1. A quarter into a fade they weigh 0.75 and 0.25, and a
        // bone keyed by the destination alone has cover 0.25, so it moves a quarter of the way
        // from what lies below.
        AccumulateLayer(i, l.current, 1 - f);
        if (l.fading) AccumulateLayer(i, l.next, f);
        // A layer covers the bones its clips key, over what the layers below gave.
        for (size_t b = 0; b < skeleton_.size(); ++b) {
            if (coverPos_[b] > 0)
                pose_.positions[b] =
                    Vector3::Lerp(pose_.positions[b], layerPos_[b], l.weight * std::min(1.0f, coverPos_[b]));
            if (coverRot_[b] > 0)
                pose_.rotations[b] = Quaternion::Slerp(pose_.rotations[b], layerRot_[b],
                                                       l.weight * std::min(1.0f, coverRot_[b]));
        }
    }
}

// Adds one playing state to the layer's scratch buffers as a running weighted mean per bone, with
// positions and rotations covered separately, since a track may key just one of them.
void AnimatorInstance::AccumulateLayer(int layer, const Playing& p, float weight) {
    if (weight <= 0 || p.state < 0) return;
    Motion m = MotionOf(layer, p.state);
    for (int k = 0; k < m.count; ++k) {
        float w = weight * m.weight[k];
        if (w <= 0) continue;
        const AnimClip& clip = controller_->clips[static_cast<size_t>(m.clip[k])];
        const std::vector<int>& bones = clipBones_[static_cast<size_t>(m.clip[k])];
        // Clips of a blend share the normalized time, which keeps them in step despite different
        // lengths: at 1.5, a looping 2 s clip is at 3 s, wrapped to 1 s. The wrap is done in
        // double, before the cast to float would lose precision after many loops.
        double local = p.time * clip.length;
        if (clip.loop) local -= std::floor(local / clip.length) * clip.length;
        float t = clip.LocalTime(static_cast<float>(local));
        for (size_t j = 0; j < clip.tracks.size(); ++j) {
            auto b = static_cast<size_t>(bones[j]);
            const BoneTrack& track = clip.tracks[j];
            if (!track.position.empty()) {
                Vector3 v = AnimClip::Sample(track.position, t);
                coverPos_[b] += w;
                // The first value is taken as it is, later ones by their share of the sum. Weights
                // 0.75 and then 0.25 give a factor of 0.25 / 1, which leaves the mean 0.75 to
                // 0.25.
                layerPos_[b] = coverPos_[b] == w ? v : Vector3::Lerp(layerPos_[b], v, w / coverPos_[b]);
            }
            if (!track.rotation.empty()) {
                Quaternion q = AnimClip::Sample(track.rotation, t);
                coverRot_[b] += w;
                layerRot_[b] = coverRot_[b] == w ? q : Quaternion::Slerp(layerRot_[b], q, w / coverRot_[b]);
            }
        }
    }
}

// ---- call log -------------------------------------------------------------------

void AnimatorInstance::Record(AnimatorCall::Kind kind, std::string_view name, float value, int layer) {
    // The log is a bounded queue that drops its oldest entry when full; capacity 0 turns it off.
    // Entries are stamped with time_, the sum of the frame times passed to Update, not scaled by
    // speed.
    if (logCapacity_ == 0) return;
    if (log_.size() >= logCapacity_) log_.pop_front();
    log_.push_back({kind, std::string(name), value, layer, time_});
}

void AnimatorInstance::SetCallLogCapacity(size_t capacity) {
    logCapacity_ = capacity;
    while (log_.size() > logCapacity_) log_.pop_front();
}

std::vector<std::string> AnimatorInstance::CallLogLines() const {
    std::vector<std::string> out;
    out.reserve(log_.size());
    for (const auto& c : log_) out.push_back(c.ToString());
    return out;
}

// Counts entries still held in the log, so older calls pushed out by the capacity are missing. An
// empty name matches all calls of the kind.
size_t AnimatorInstance::CountCalls(AnimatorCall::Kind kind, std::string_view name) const {
    return static_cast<size_t>(std::count_if(log_.begin(), log_.end(), [&](const AnimatorCall& c) {
        return c.kind == kind && (name.empty() || c.name == name);
    }));
}

}  // namespace engine
