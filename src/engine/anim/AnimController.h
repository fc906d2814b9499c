#pragma once
// The shared, read-only description of an animator: parameters, clips, and
// layers of states joined by transitions. Loaded from "AnimController/<name>"
// assets (AnimAssets) or built in code; Finalize resolves names to indices
// before an animator may use it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Skeleton.h"

namespace engine {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParamDef {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0;  // bools and triggers: non-zero is set
};

enum class ConditionMode {
    If,        // trigger set, or bool true
    IfNot,     // bool false
    Equals,    // int ==
    NotEqual,  // int !=
    Greater,   // int or float >
    Less,      // int or float <
};

struct AnimCondition {
    std::string param;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    int paramIndex = -1;  // resolved by Finalize
};

struct AnimTransitionDef {
    std::string to;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    // Normalised time of the source state. On a looping clip an exit time below 1
    // comes round every pass and counts only in the frame that reaches it.
    float exitTime = 1;
    float duration = 0.1f;             // cross-fade length in seconds
    float offset = 0;                  // normalised start time of the destination
    bool canTransitionToSelf = false;  // any-state transitions only
    int toIndex = -1;                  // resolved by Finalize

    AnimTransitionDef& When(std::string param, ConditionMode mode = ConditionMode::If, float threshold = 0);
    AnimTransitionDef& ExitTime(float normalized);
    AnimTransitionDef& Duration(float seconds);
    AnimTransitionDef& Offset(float normalized);
};

struct BlendChild {
    std::string clip;
    float threshold = 0;
    int clipIndex = -1;  // resolved by Finalize
};

struct AnimStateDef {
    std::string name;
    std::string clip;               // a single-clip state (empty: holds for 1 s, no motion) ...
    std::string blendParam;         // ... or a 1D blend of children by this float
    std::vector<BlendChild> blend;  // sorted by threshold in Finalize
    float speed = 1;
    std::vector<AnimTransitionDef> transitions;
    int clipIndex = -1;
    int blendParamIndex = -1;

    bool IsBlend() const { return !blend.empty(); }
    // The returned reference lasts until the next transition is added.
    AnimTransitionDef& AddTransition(std::string to);
    AnimStateDef& Blend(std::string param, std::vector<BlendChild> children);
};

struct AnimLayerDef {
    std::string name;
    float weight = 1;
    std::string defaultState;  // empty: the first state
    std::vector<AnimStateDef> states;
    std::vector<AnimTransitionDef> anyState;
    int defaultIndex = 0;

    // The returned references last until the next state / transition is added.
    AnimStateDef& AddState(std::string name, std::string clip = {}, float speed = 1);
    AnimTransitionDef& AddAnyStateTransition(std::string to);
    int FindState(std::string_view state) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimParamDef> parameters;
    std::vector<AnimClip> clips;
    std::vector<AnimLayerDef> layers;
    Skeleton skeleton;  // declared bones; clips' bones are added by Finalize

    AnimatorController& AddParameter(std::string name, AnimParamType type, float defaultValue = 0);
    // Replaces a clip of the same name.
    AnimatorController& AddClip(AnimClip clip);
    AnimClip& AddClip(std::string name, float length, bool loop = false);
    // The returned reference lasts until the next layer is added.
    AnimLayerDef& AddLayer(std::string name, float weight = 1);

    // Resolves every name; false with a message naming the first dangling one.
    bool Finalize(std::string* error = nullptr);
    bool finalized() const { return finalized_; }

    int FindParameter(std::string_view param) const;
    int FindClip(std::string_view clip) const;
    int FindLayer(std::string_view layer) const;

private:
    bool finalized_ = false;
};

}  // namespace engine
