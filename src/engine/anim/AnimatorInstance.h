#pragma once
// The animator's logic without a scene: parameter values, one state machine
// per layer with cross-fades, clip events, state-enter callbacks, a blended
// pose, and a record of the calls made for headless read-back. The Animator
// component drives one of these from the frame loop; tests drive it directly.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimController.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;

struct AnimationEvent {
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
    float time = 0;  // clip time of the event
    std::string clip;
    std::string state;
    int layer = 0;
};

struct AnimatorCall {
    enum class Kind {
        SetController,
        SetTrigger,
        ResetTrigger,
        SetBool,
        SetInteger,
        SetFloat,
        SetLayerWeight,
        SetSpeed,
        Play,
        CrossFade,
        StateEntered,
        Event,
    };
    Kind kind = Kind::SetTrigger;
    std::string name;  // parameter, state, event function or controller
    float value = 0;   // new value, weight, speed, transition length
    int layer = -1;
    double time = 0;  // animator time when the call was made
    // "SetTrigger dropIn", "SetInteger trick 7", "StateEntered 0 Crouch", ...
    std::string ToString() const;
};
const char* ToString(AnimatorCall::Kind kind);

class AnimatorInstance {
public:
    AnimatorInstance();
    explicit AnimatorInstance(std::shared_ptr<const AnimatorController> controller);
    virtual ~AnimatorInstance();
    AnimatorInstance(const AnimatorInstance&) = delete;
    AnimatorInstance& operator=(const AnimatorInstance&) = delete;

    // Replaces the controller; parameters, layer weights and states start over
    // from its defaults. An unfinalized controller is finalized on a copy; one
    // that fails leaves the animator empty (logged). Returns false then.
    bool SetController(std::shared_ptr<const AnimatorController> controller);
    // Loads "AnimController/<name>" (or "<name>") through AnimAssets.
    bool SetController(std::string_view assetName);
    const AnimatorController* controller() const { return controller_.get(); }
    // Parameters and states back to the controller's defaults.
    void Rebind();

    // Parameters. Unknown names and wrong types are ignored with one log line per name.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    // Moves toward value as a critically damped spring that covers most of the
    // way in dampTime (the usual smooth-damp); call once per frame with its time.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Layers. Out-of-range indices are ignored.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Global speed, multiplied into every state's own speed; 0 freezes.
    float speed() const { return speed_; }
    void SetSpeed(float speed);

    // Jumps to a state (layer -1: the first layer that has it) at a normalised
    // time. The pose follows at the next Update (Update(0) evaluates once).
    bool Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Cross-fades to a state; the fade lasts transitionLength times the length
    // of the state playing now.
    bool CrossFade(std::string_view state, float transitionLength, int layer = -1, float normalizedTime = 0);
    bool CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTime = 0);

    // Advances every layer by deltaTime (times the speeds), fires the events
    // passed, takes at most one transition per layer and evaluates the pose.
    void Update(float deltaTime);
    double time() const { return time_; }

    // State read-back. During a cross-fade the current clip and state are the
    // source's until the fade is half done, then the destination's.
    const std::string& GetCurrentClipName(int layer = 0) const;
    const std::string& GetCurrentStateName(int layer = 0) const;
    float GetCurrentNormalizedTime(int layer = 0) const;  // unwrapped: 2.5 = half way into the third pass
    float GetCurrentStateLength(int layer = 0) const;     // seconds at speed 1
    bool IsInTransition(int layer = 0) const;
    const std::string& GetNextStateName(int layer = 0) const;  // empty unless fading
    // Whether any layer that counts (layer 0, or weight > 0) plays a clip whose
    // name contains fragment.
    bool IsPlayingClip(std::string_view fragment) const;

    // Events and state entries go to the listeners after the call that caused
    // them (Update, Play, CrossFade) has finished its work.
    using EventListener = std::function<void(const AnimationEvent&)>;
    using StateEnterListener = std::function<void(int layer, const std::string& state)>;
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);
    int AddStateEnterListener(StateEnterListener listener);
    void RemoveStateEnterListener(int id);
    // An event of this animator only (the shared clip is untouched). False when
    // the controller has no such clip.
    bool AddClipEvent(std::string_view clip, float time, std::string function);
    // First clip of the controller whose name contains fragment; empty when none.
    std::string FindClipName(std::string_view fragment) const;

    // Pose: the controller's bones (declared and keyed) plus any set here.
    const Skeleton& skeleton() const { return skeleton_; }
    const Pose& pose() const { return pose_; }
    int FindBone(std::string_view name) const { return skeleton_.IndexOf(name); }
    // Extra bones and rest poses; clip bones are added on top.
    void SetSkeleton(const Skeleton& skeleton);
    // Binds each bone to the first transform of that name under root (root
    // included); their placement at first binding becomes the rest pose.
    void BindHierarchy(Transform& root);
    // Writes the pose into the bound transforms (bones found under the root).
    void ApplyPose();
    void ApplyPose(Transform& root);
    size_t BoundBoneCount() const;

    // Calls made, oldest first; keeps the newest `capacity` (0 switches it off).
    const std::deque<AnimatorCall>& CallLog() const { return log_; }
    void ClearCallLog() { log_.clear(); }
    void SetCallLogCapacity(size_t capacity);
    // Lines of CallLog() in ToString form; calls of one kind (and name, if given).
    std::vector<std::string> CallLogLines() const;
    size_t CountCalls(AnimatorCall::Kind kind, std::string_view name = {}) const;

protected:
    // Delivery points; the component extends them to its object's receivers.
    virtual void DeliverEvent(const AnimationEvent& e);
    virtual void DeliverStateEnter(int layer, const std::string& state);

private:
    struct Param {
        AnimParamType type = AnimParamType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of damped floats
    };
    struct Playing {
        int state = -1;
        double time = 0;    // normalised, unwrapped (double: idle loops run for hours)
        bool fresh = true;  // events exactly at the start time still due
        double prev = 0;    // time before the last advance
        static Playing At(int state, double time) { return {state, time, true, time}; }
    };
    struct Layer {
        float weight = 1;
        Playing current;
        Playing next;
        bool fading = false;
        float fadeLength = 0;
        float fadeElapsed = 0;
    };
    struct Motion {
        int clip[2] = {-1, -1};
        float weight[2] = {0, 0};
        int count = 0;
        float length = 1;
        int dominant = -1;  // clip index with the largest weight, -1 for an empty state
    };
    struct Pending {
        bool isEvent = false;
        AnimationEvent event;
        int layer = 0;
        std::string state;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Param* FindParam(std::string_view name, AnimParamType type, const char* what);
    const Param* FindParamConst(std::string_view name) const;
    void Warn(std::string_view key, const std::string& message);
    void Record(AnimatorCall::Kind kind, std::string_view name, float value = 0, int layer = -1);
    int ResolveLayer(std::string_view state, int layer, int* stateIndex, const char* what);
    Motion MotionOf(int layer, int state) const;
    const AnimStateDef& StateDef(int layer, int state) const;
    const Playing& Shown(const Layer& l) const;
    void Advance(int layer, Playing& p, float deltaTime, bool events);
    void FireEvents(int layer, int state, int clip, double from, double to, bool inclusive);
    bool ExitReached(int layer, const AnimTransitionDef& t, const Playing& active) const;
    bool ConditionsHold(int layer, const AnimTransitionDef& t, const Playing& active) const;
    void ConsumeTriggers(const AnimTransitionDef& t);
    void CheckTransitions(int layer);
    void StartTransition(int layer, int state, float seconds, float offset);
    void EvaluatePose();
    void AccumulateLayer(int layer, const Playing& p, float weight);
    void RebuildBinding();
    void Flush();

    std::shared_ptr<const AnimatorController> controller_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> paramIndex_;
    std::vector<Param> params_;
    std::vector<Layer> layers_;
    float speed_ = 1;
    double time_ = 0;

    std::vector<std::pair<int, EventListener>> eventListeners_;
    std::vector<std::pair<int, StateEnterListener>> enterListeners_;
    int nextListenerId_ = 1;
    std::vector<Pending> pending_;
    bool updating_ = false;
    bool flushing_ = false;
    std::vector<std::vector<ClipEvent>> ownEvents_;  // per clip; empty: the clip's own list
    std::vector<char> hasOwnEvents_;

    Skeleton extraSkeleton_;
    Skeleton skeleton_;
    Pose pose_;
    std::vector<std::vector<int>> clipBones_;  // per clip, per track: bone index or -1
    std::vector<Vector3> layerPos_;
    std::vector<Quaternion> layerRot_;
    std::vector<float> coverPos_, coverRot_;
    Ref<GameObject> bindRoot_;
    std::vector<Ref<GameObject>> bound_;
    std::unordered_map<std::string, std::pair<Vector3, Quaternion>> boundRest_;

    std::deque<AnimatorCall> log_;
    size_t logCapacity_ = 4096;
    std::unordered_set<std::string> warned_;
};

}  // namespace engine
