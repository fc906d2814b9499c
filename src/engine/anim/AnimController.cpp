/*
 * Builds an animator description by name and then links it by index. The builder methods only
 * store what they are given, so states, clips and parameters may be named before they exist.
 * Finalize then checks the names, writes the matching vector positions into the definitions and
 * fills in defaults. Adding a parameter, clip or layer through the controller clears the finalized
 * flag, while edits through returned references leave it as it is, so Finalize belongs after the
 * last edit.
 */
#include "engine/anim/AnimController.h"

#include <algorithm>

namespace engine {
namespace {

// Returns false so that a check can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Decides whether a condition can be asked of a parameter type. Floats get no equality test, and
// ints take the four comparisons but neither of the two flag tests.
bool ModeFits(AnimParamType type, ConditionMode mode) {
    switch (type) {
        case AnimParamType::Trigger:
            return mode == ConditionMode::If;
        case AnimParamType::Bool:
            return mode == ConditionMode::If || mode == ConditionMode::IfNot;
        case AnimParamType::Int:
            return mode != ConditionMode::If && mode != ConditionMode::IfNot;
        case AnimParamType::Float:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less;
    }
    return false;
}

}  // namespace

AnimTransitionDef& AnimTransitionDef::When(std::string param, ConditionMode mode, float threshold) {
    // The -1 marks the parameter as unresolved until Finalize looks up its name.
    conditions.push_back({std::move(param), mode, threshold, -1});
    return *this;
}
AnimTransitionDef& AnimTransitionDef::ExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
}
AnimTransitionDef& AnimTransitionDef::Duration(float seconds) {
    duration = seconds;
    return *this;
}
AnimTransitionDef& AnimTransitionDef::Offset(float normalized) {
    offset = normalized;
    return *this;
}

AnimTransitionDef& AnimStateDef::AddTransition(std::string to) {
    transitions.push_back({});
    transitions.back().to = std::move(to);
    return transitions.back();
}

AnimStateDef& AnimStateDef::Blend(std::string param, std::vector<BlendChild> children) {
    blendParam = std::move(param);
    blend = std::move(children);
    return *this;
}

AnimStateDef& AnimLayerDef::AddState(std::string state, std::string clip, float speed) {
    states.push_back({});
    states.back().name = std::move(state);
    states.back().clip = std::move(clip);
    states.back().speed = speed;
    return states.back();
}

AnimTransitionDef& AnimLayerDef::AddAnyStateTransition(std::string to) {
    anyState.push_back({});
    anyState.back().to = std::move(to);
    return anyState.back();
}

int AnimLayerDef::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

AnimatorController& AnimatorController::AddParameter(std::string param, AnimParamType type,
                                                     float defaultValue) {
    parameters.push_back({std::move(param), type, defaultValue});
    finalized_ = false;
    return *this;
}

AnimatorController& AnimatorController::AddClip(AnimClip clip) {
    int i = FindClip(clip.name);
    // A replacement stays in its old slot, so indices already resolved to this or other clips keep
    // pointing at the same names.
    if (i >= 0)
        clips[static_cast<size_t>(i)] = std::move(clip);
    else
        clips.push_back(std::move(clip));
    finalized_ = false;
    return *this;
}

AnimClip& AnimatorController::AddClip(std::string clip, float length, bool loop) {
    AnimClip c;
    c.name = clip;
    c.length = length;
    c.loop = loop;
    AddClip(std::move(c));
    // The clip may have replaced an earlier one in the middle of the list, so it is looked up
    // again instead of taking the back. The reference points into the vector and can dangle once
    // another clip is appended.
    return clips[static_cast<size_t>(FindClip(clip))];
}

AnimLayerDef& AnimatorController::AddLayer(std::string layer, float weight) {
    layers.push_back({});
    layers.back().name = std::move(layer);
    layers.back().weight = weight;
    finalized_ = false;
    return layers.back();
}

int AnimatorController::FindParameter(std::string_view param) const {
    // Names must match exactly, and the first match wins; -1 means not found. The other Find
    // methods work the same way.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == param) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(std::string_view clip) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clip) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view layer) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layer) return static_cast<int>(i);
    return -1;
}

// Works in place and stops at the first error, so a failed call can leave some indices resolved
// while finalized() stays false. It can be run again after a correction, since every lookup is
// repeated.
bool AnimatorController::Finalize(std::string* error) {
    finalized_ = false;
    // Lookups by name return the first match, so a second parameter of the same name could never
    // be reached.
    for (size_t i = 0; i < parameters.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (parameters[i].name == parameters[j].name)
                return Fail(error, "duplicate parameter '" + parameters[i].name + "'");
    for (auto& clip : clips) {
        // Clips are put in order before states refer to them, and their bones join those already
        // declared in the skeleton.
        clip.Normalize();
        for (const auto& track : clip.tracks) skeleton.Add(track.bone);
    }
    auto resolveTransition = [&](AnimTransitionDef& t, const AnimLayerDef& layer,
                                 const std::string& from) -> bool {
        // The target is sought in the transition's own layer only, so a transition cannot lead
        // into another layer.
        t.toIndex = layer.FindState(t.to);
        if (t.toIndex < 0)
            return Fail(error, "transition from '" + from + "' to unknown state '" + t.to + "'");
        for (auto& c : t.conditions) {
            c.paramIndex = FindParameter(c.param);
            if (c.paramIndex < 0)
                return Fail(error, "transition from '" + from + "' uses unknown parameter '" + c.param + "'");
            if (!ModeFits(parameters[static_cast<size_t>(c.paramIndex)].type, c.mode))
                return Fail(error, "transition from '" + from + "' compares '" + c.param +
                                       "' in a way its type does not allow");
        }
        // Without conditions a transition can only mean "when the clip is done".
        if (t.conditions.empty() && !t.hasExitTime) t.ExitTime(1.0f);
        // Written as a negated test so that NaN becomes 0 along with negative durations; 0 itself
        // is kept.
        if (!(t.duration >= 0)) t.duration = 0;
        return true;
    };
    for (auto& layer : layers) {
        // A layer without states is accepted and left unresolved. Its defaultIndex then refers to
        // no state, so check that states is not empty before using it.
        if (layer.states.empty()) continue;
        layer.defaultIndex = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
        if (layer.defaultIndex < 0)
            return Fail(error,
                        "layer '" + layer.name + "' starts in unknown state '" + layer.defaultState + "'");
        for (auto& state : layer.states) {
            // Blend children take precedence: when a state has both children and a clip, the clip
            // name is not looked up.
            if (state.IsBlend()) {
                state.blendParamIndex = FindParameter(state.blendParam);
                // The index test comes first, because the type tests would otherwise read the
                // parameter list at -1. Int parameters pass as well as floats.
                if (state.blendParamIndex < 0 ||
                    parameters[static_cast<size_t>(state.blendParamIndex)].type == AnimParamType::Trigger ||
                    parameters[static_cast<size_t>(state.blendParamIndex)].type == AnimParamType::Bool)
                    return Fail(error, "blend state '" + state.name + "' needs a float parameter, not '" +
                                           state.blendParam + "'");
                // Thresholds 5, 0, 2 end up as 0, 2, 5, each child moving with its clip name.
                // Children with equal thresholds keep their given order.
                std::stable_sort(
                    state.blend.begin(), state.blend.end(),
                    [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
                for (auto& child : state.blend) {
                    child.clipIndex = FindClip(child.clip);
                    if (child.clipIndex < 0)
                        return Fail(error,
                                    "state '" + state.name + "' blends unknown clip '" + child.clip + "'");
                }
            } else if (!state.clip.empty()) {
                // A state with neither clip nor children skips this branch and keeps clipIndex at
                // -1, which is not an error.
                state.clipIndex = FindClip(state.clip);
                if (state.clipIndex < 0)
                    return Fail(error, "state '" + state.name + "' plays unknown clip '" + state.clip + "'");
            }
            for (auto& t : state.transitions)
                if (!resolveTransition(t, layer, state.name)) return false;
        }
        // The source name here serves only the error messages.
        for (auto& t : layer.anyState)
            if (!resolveTransition(t, layer, "any state")) return false;
    }
    finalized_ = true;
    return true;
}

}  // namespace engine
