#pragma once
// Animator assets on disk, under a settable root:
//   <root>/AnimController/<name>.json  controllers (parameters, clips, layers)
//   <root>/Anim/<clip>.json            clips a controller names but does not hold
// Loaded controllers are cached by name and shared read-only between animators.
//
// Controller file (every key but "layers" optional):
//   "parameters": [{"name", "type": "float|int|bool|trigger", "default"}]
//   "clips":      [clip objects, as below]
//   "skeleton":   ["bone", {"name", "position": [x,y,z], "rotation": [x,y,z,w]}]  (rest pose)
//   "layers":     [{"name", "weight", "default": state,
//                   "states": [{"name", "clip" | "blend": {"parameter", "children": [{"clip", "threshold"}]},
//                               "speed", "transitions": [transition]}],
//                   "anyState": [transition]}]
//   transition:   {"to", "conditions": [{"parameter", "op", "value"}], "exitTime" (normalised),
//                  "duration" (seconds, default 0.1), "offset", "canTransitionToSelf"}
//                 op: triggers none; bools "=="/"!=" against true/false; ints "==", "!=", ">", "<";
//                 floats ">", "<". No conditions and no exit time means exit time 1.
// Clip object: {"name", "length", "loop", "events": [{"time", "function", "string", "float", "int"}],
//               "bones": {"<bone>": {"position": [[t,x,y,z]...], "rotation": [[t,x,y,z,w]...]
//                                    or "euler": [[t,x,y,z]...] degrees}}}
// A clip without "length" lasts to its last key; one without keys is timing and events only.
#include <memory>
#include <string>
#include <string_view>

#include "core/JsonValue.h"
#include "engine/anim/AnimController.h"

namespace engine {

class AnimAssets {
public:
    // Default: $SKATE_ASSETS, else "assets" (relative to the working folder).
    static void SetRoot(std::string root);  // also empties the cache
    static std::string Root();

    // "AnimController/<name>" or "<name>"; null (logged) when missing or malformed.
    static std::shared_ptr<const AnimatorController> LoadController(std::string_view name);
    // "Anim/<clip>" or "<clip>".
    static std::shared_ptr<const AnimClip> LoadClip(std::string_view name);
    static void ClearCache();

    // The parsers behind the loaders. A controller's states may name clips it
    // does not hold; with loadMissingClips they come from <root>/Anim/, else
    // they are an error. The result is finalized.
    static std::shared_ptr<AnimatorController> ParseController(std::string_view json, std::string name,
                                                               std::string* error,
                                                               bool loadMissingClips = true);
    static bool ParseClip(const Vantor::Core::JsonValue& json, AnimClip& out, std::string* error);
};

}  // namespace engine
