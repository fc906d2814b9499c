/*
 * Turns JSON text into animation clips and animator controllers, and caches by name the ones
 * loaded from disk. LoadClip and LoadController follow the same path: strip the folder prefix,
 * look in the cache, check the name, read the file, parse it, store the result. The parsing
 * helpers stop at the first problem and leave a message saying where it is, which the loaders log.
 * ParseController can call back into LoadClip for clips that states name but the text does not
 * contain. One mutex guards the root and both maps, and it is released while files are read and
 * parsed.
 */
#include "engine/anim/AnimAssets.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "core/Json.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

using Vantor::Core::Json;
using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace {

// The mutex guards all the other fields. The maps use std::less<> so that a string_view can be
// looked up without building a string, and they hold shared pointers to const, so an entry handed
// out stays valid after the cache is cleared.
struct Cache {
    std::mutex mutex;
    std::string root;
    bool rootSet = false;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::shared_ptr<const AnimClip>, std::less<>> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The caller must already hold c.mutex, which is not recursive, so locking again here would
// deadlock. Until SetRoot has been called the answer comes from Assets::Root().
std::string RootLocked(Cache& c) {
    if (c.rootSet) return c.root;
    return Assets::Root();
}

// Asset names come from content; keep them to plain file names inside the folder.
bool PlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '_' || ch == '-' || ch == '.' || ch == ' ';
        if (!ok) return false;
    }
    // Dots are allowed one at a time: "run.fast" passes, while "a..b" fails here although each of
    // its characters is accepted above.
    return name.find("..") == std::string_view::npos;
}

// Lets callers pass a name with or without its folder: with folder "Anim", "Anim/run" becomes
// "run", while "Animal" stays as it is because its fifth character is not a slash. The size test
// comes first so that name[folder.size()] is in range. "Anim/" alone becomes an empty name, which
// PlainName then rejects.
std::string_view StripFolder(std::string_view name, std::string_view folder) {
    if (name.size() > folder.size() && name.substr(0, folder.size()) == folder && name[folder.size()] == '/')
        name.remove_prefix(folder.size() + 1);
    return name;
}

// Returns false only when the file cannot be opened. An empty file gives true with empty text and
// is left for the parser to turn down.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Returns false so that a parser can report and leave in one statement. A null error pointer just
// drops the message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// An absent key is a success that leaves out untouched, so the default already in the target field
// stays. Only a value of the wrong type is an error. ReadBool follows the same rule, and so does
// ReadString unless the key is required.
bool ReadFloat(const JsonValue& obj, std::string_view key, float& out, std::string* error,
               const std::string& where) {
    const JsonValue* v = obj.Find(key);
    if (!v) return true;
    if (!v->IsNumber()) return Fail(error, where + ": '" + std::string(key) + "' must be a number");
    out = static_cast<float>(v->AsDouble());
    return true;
}

bool ReadBool(const JsonValue& obj, std::string_view key, bool& out, std::string* error,
              const std::string& where) {
    const JsonValue* v = obj.Find(key);
    if (!v) return true;
    if (!v->IsBool()) return Fail(error, where + ": '" + std::string(key) + "' must be true or false");
    out = v->AsBool();
    return true;
}

bool ReadString(const JsonValue& obj, std::string_view key, std::string& out, std::string* error,
                const std::string& where, bool required = false) {
    const JsonValue* v = obj.Find(key);
    if (!v) return required ? Fail(error, where + ": '" + std::string(key) + "' is missing") : true;
    if (!v->IsString()) return Fail(error, where + ": '" + std::string(key) + "' must be a string");
    out = v->AsString();
    return true;
}

// [n0, n1, ...] with exactly count numbers.
bool ReadNumbers(const JsonValue& v, size_t count, float* out) {
    // Numbers are written as they are checked, so after a false result out may be partly filled;
    // the callers here give up in that case.
    const JsonArray* a = v.AsArray();
    if (!a || a->size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!(*a)[i].IsNumber()) return false;
        out[i] = static_cast<float>((*a)[i].AsDouble());
    }
    return true;
}

// An absent key and a value that is not a list both give null, so a caller cannot tell the two
// apart and reports them with one message.
const JsonArray* ArrayOf(const JsonValue& obj, std::string_view key) {
    const JsonValue* v = obj.Find(key);
    return v ? v->AsArray() : nullptr;
}

// Fills one bone's keys; the first number of a key is its time. Rotations end up in a single list
// of quaternions whichever of the two notations the JSON uses. On failure the track may hold some
// keys already, and ParseClip drops it.
bool ReadTrack(const std::string& bone, const JsonValue& json, BoneTrack& track, std::string* error,
               const std::string& where) {
    track.bone = bone;
    std::string at = where + " bone '" + bone + "'";
    if (!json.IsObject()) return Fail(error, at + " must be an object");
    if (const JsonValue* pos = json.Find("position")) {
        const JsonArray* keys = pos->AsArray();
        if (!keys) return Fail(error, at + ": 'position' must be a list of [t, x, y, z]");
        for (const auto& k : *keys) {
            float n[4];
            if (!ReadNumbers(k, 4, n)) return Fail(error, at + ": a position key is not [t, x, y, z]");
            track.position.push_back({n[0], {n[1], n[2], n[3]}});
        }
    }
    if (const JsonValue* rot = json.Find("rotation")) {
        const JsonArray* keys = rot->AsArray();
        if (!keys) return Fail(error, at + ": 'rotation' must be a list of [t, x, y, z, w]");
        for (const auto& k : *keys) {
            float n[5];
            if (!ReadNumbers(k, 5, n)) return Fail(error, at + ": a rotation key is not [t, x, y, z, w]");
            Quaternion q(n[1], n[2], n[3], n[4]);
            // The dot product is the squared length, so this turns down quaternions shorter than
            // about 1e-6, which have no usable direction to normalize. A key of (0, 0, 0, 2) has
            // the value 4, passes, and is stored as (0, 0, 0, 1).
            if (Quaternion::Dot(q, q) < 1e-12f) return Fail(error, at + ": a rotation key is not a rotation");
            track.rotation.push_back({n[0], q.normalized()});
        }
    }
    if (const JsonValue* eul = json.Find("euler")) {
        const JsonArray* keys = eul->AsArray();
        // Both notations fill track.rotation, so euler keys are refused once rotation keys exist;
        // mixing them would join two separate key sequences. An empty 'rotation' list does not
        // count as a conflict.
        if (!keys || !track.rotation.empty())
            return Fail(error,
                        at + ": 'euler' must be a list of [t, x, y, z] degrees, instead of 'rotation'");
        for (const auto& k : *keys) {
            float n[4];
            if (!ReadNumbers(k, 4, n)) return Fail(error, at + ": an euler key is not [t, x, y, z]");
            track.rotation.push_back({n[0], Quaternion::Euler(n[1], n[2], n[3])});
        }
    }
    return true;
}

bool ParseType(const std::string& text, AnimParamType& out) {
    if (text == "float")
        out = AnimParamType::Float;
    else if (text == "int")
        out = AnimParamType::Int;
    else if (text == "bool")
        out = AnimParamType::Bool;
    else if (text == "trigger")
        out = AnimParamType::Trigger;
    else
        return false;
    return true;
}

// The parameter's declared type decides which operators and values are legal, so the controller's
// parameters must be in place before any condition is parsed. The mode and threshold are reduced
// here to what the comparison needs, and the operator text is not kept.
bool ParseCondition(const JsonValue& json, const AnimatorController& c, AnimCondition& out,
                    std::string* error, const std::string& where) {
    if (!json.IsObject()) return Fail(error, where + ": a condition must be an object");
    if (!ReadString(json, "parameter", out.param, error, where, true)) return false;
    int p = c.FindParameter(out.param);
    if (p < 0) return Fail(error, where + ": unknown parameter '" + out.param + "'");
    AnimParamType type = c.parameters[static_cast<size_t>(p)].type;
    std::string op;
    if (!ReadString(json, "op", op, error, where)) return false;
    const JsonValue* value = json.Find("value");
    // A trigger is either set or not, so "if" or no operator at all is accepted, and a 'value' is
    // ignored.
    if (type == AnimParamType::Trigger) {
        if (!op.empty() && op != "if")
            return Fail(error, where + ": trigger '" + out.param + "' takes no comparison");
        out.mode = ConditionMode::If;
        return true;
    }
    if (type == AnimParamType::Bool) {
        // Bool conditions fold the operator and value into If or IfNot. A missing value means
        // true. For example, "!=" with false starts as want = false, is flipped to true and
        // becomes If; "ifNot" with no value becomes IfNot.
        bool want = true;
        if (value && !value->IsBool())
            return Fail(error, where + ": bool '" + out.param + "' compares to true/false");
        if (value) want = value->AsBool();
        if (op == "ifNot" || op == "!=")
            want = !want;
        else if (!op.empty() && op != "if" && op != "==")
            return Fail(error, where + ": bool '" + out.param + "' allows only == and !=");
        out.mode = want ? ConditionMode::If : ConditionMode::IfNot;
        return true;
    }
    if (!value || !value->IsNumber())
        return Fail(error, where + ": '" + out.param + "' needs a numeric 'value'");
    out.threshold = static_cast<float>(value->AsDouble());
    // Floats accept only ">" and "<" and must name one of them. Ints also accept "==" and "!=",
    // and a missing operator means "==", so an int with just a value of 3 tests for equality with
    // 3.
    if (op == ">")
        out.mode = ConditionMode::Greater;
    else if (op == "<")
        out.mode = ConditionMode::Less;
    else if (type == AnimParamType::Int && (op == "==" || op.empty()))
        out.mode = ConditionMode::Equals;
    else if (type == AnimParamType::Int && op == "!=")
        out.mode = ConditionMode::NotEqual;
    else
        return Fail(error, where + ": operator '" + op + "' does not apply to '" + out.param + "'");
    return true;
}

bool ParseTransition(const JsonValue& json, const AnimatorController& c, AnimTransitionDef& out,
                     std::string* error, const std::string& where) {
    if (!json.IsObject()) return Fail(error, where + ": a transition must be an object");
    // The target is only read, not looked up, because it may name a state further down the list
    // that has not been parsed yet.
    if (!ReadString(json, "to", out.to, error, where, true)) return false;
    std::string at = where + " -> '" + out.to + "'";
    if (const JsonValue* conds = json.Find("conditions")) {
        const JsonArray* list = conds->AsArray();
        if (!list) return Fail(error, at + ": 'conditions' must be a list");
        for (const auto& cj : *list) {
            AnimCondition cond;
            if (!ParseCondition(cj, c, cond, error, at)) return false;
            out.conditions.push_back(std::move(cond));
        }
    }
    // The presence of the key is what switches the exit time on, so an exitTime of 0 is different
    // from leaving it out.
    if (json.Find("exitTime")) {
        out.hasExitTime = true;
        if (!ReadFloat(json, "exitTime", out.exitTime, error, at)) return false;
    }
    // The && chain stops at the first failure, so the message kept is that of the first bad field.
    return ReadFloat(json, "duration", out.duration, error, at) &&
           ReadFloat(json, "offset", out.offset, error, at) &&
           ReadBool(json, "canTransitionToSelf", out.canTransitionToSelf, error, at);
}

// A state plays either one clip or a blend of several, never both. The name is read first because
// later messages quote it. The controller is passed on only so that conditions can find their
// parameters.
bool ParseState(const JsonValue& json, const AnimatorController& c, AnimStateDef& out, std::string* error,
                const std::string& where) {
    if (!json.IsObject()) return Fail(error, where + ": a state must be an object");
    if (!ReadString(json, "name", out.name, error, where, true)) return false;
    std::string at = where + " state '" + out.name + "'";
    if (!ReadString(json, "clip", out.clip, error, at) || !ReadFloat(json, "speed", out.speed, error, at))
        return false;
    if (const JsonValue* blend = json.Find("blend")) {
        if (!blend->IsObject() || !out.clip.empty())
            return Fail(error, at + ": 'blend' must be an object, instead of 'clip'");
        if (!ReadString(*blend, "parameter", out.blendParam, error, at, true)) return false;
        const JsonArray* children = ArrayOf(*blend, "children");
        if (!children || children->empty()) return Fail(error, at + ": 'blend' needs a list of 'children'");
        for (const auto& ch : *children) {
            BlendChild child;
            // ReadString and ReadFloat leave their own message when they fail, while a child that
            // is not an object leaves none, so the general message is used only if error is still
            // empty. This relies on error being empty on entry, as it is when ParseController
            // calls.
            if (!ch.IsObject() || !ReadString(ch, "clip", child.clip, error, at, true) ||
                !ReadFloat(ch, "threshold", child.threshold, error, at))
                return error && !error->empty() ? false
                                                : Fail(error, at + ": a blend child must be an object");
            out.blend.push_back(std::move(child));
        }
    }
    if (const JsonValue* ts = json.Find("transitions")) {
        const JsonArray* list = ts->AsArray();
        if (!list) return Fail(error, at + ": 'transitions' must be a list");
        for (const auto& tj : *list) {
            // The entry is added first and filled in place. A failure leaves it half filled, which
            // does no harm because ParseController then gives up the whole controller.
            out.transitions.push_back({});
            if (!ParseTransition(tj, c, out.transitions.back(), error, at)) return false;
        }
    }
    return true;
}

}  // namespace

// Reads the named fields, then events and bone tracks, and settles the length last because it may
// depend on the tracks. After a false result out can be partly filled, and both callers in this
// code discard it.
bool AnimAssets::ParseClip(const JsonValue& json, AnimClip& out, std::string* error) {
    if (!json.IsObject()) return Fail(error, "a clip must be an object");
    if (!ReadString(json, "name", out.name, error, "clip", true)) return false;
    std::string at = "clip '" + out.name + "'";
    // Remembered separately because ReadFloat leaves the default in place when the key is absent,
    // so out.length alone cannot show whether a length was given.
    bool haveLength = json.Find("length") != nullptr;
    if (!ReadFloat(json, "length", out.length, error, at) || !ReadBool(json, "loop", out.loop, error, at))
        return false;
    if (const JsonValue* events = json.Find("events")) {
        const JsonArray* list = events->AsArray();
        if (!list) return Fail(error, at + ": 'events' must be a list");
        for (const auto& ej : *list) {
            ClipEvent e;
            if (!ej.IsObject()) return Fail(error, at + ": an event must be an object");
            if (!ReadFloat(ej, "time", e.time, error, at) ||
                !ReadString(ej, "function", e.function, error, at, true) ||
                !ReadString(ej, "string", e.stringParameter, error, at) ||
                !ReadFloat(ej, "float", e.floatParameter, error, at))
                return false;
            // Unlike the fields above, a value that is not a number is no error here but gives 0,
            // and a double such as 2.7 is truncated to 2.
            if (const JsonValue* i = ej.Find("int")) e.intParameter = static_cast<int>(i->AsInt());
            out.events.push_back(std::move(e));
        }
    }
    if (const JsonValue* bones = json.Find("bones")) {
        const JsonObject* map = bones->AsObject();
        if (!map) return Fail(error, at + ": 'bones' must map bone names to tracks");
        for (const auto& [bone, tj] : *map) {
            BoneTrack track;
            if (!ReadTrack(bone, tj, track, error, at)) return false;
            out.tracks.push_back(std::move(track));
        }
    }
    if (!haveLength) {
        // Keyed clips may leave the length to their last key.
        float last = 0;
        // Takes the greatest closing time over both key lists of each track: if positions end at
        // 0.8 and rotations at 1.2, the length becomes 1.2. A clip with no keys, or with keys only
        // at time 0, leaves last at 0 and is refused below.
        for (const auto& t : out.tracks) {
            if (!t.position.empty()) last = std::max(last, t.position.back().time);
            if (!t.rotation.empty()) last = std::max(last, t.rotation.back().time);
        }
        if (!(last > 0)) return Fail(error, at + ": 'length' is missing");
        out.length = last;
    }
    // Written as a negated comparison so that NaN fails as well as zero and negative lengths.
    if (!(out.length > 0)) return Fail(error, at + ": 'length' must be positive");
    out.Normalize();
    return true;
}

// Builds the controller in dependency order: parameters first, since conditions look them up, then
// inline clips, skeleton and layers, then clips from their own files, and Finalize at the end. A
// failure at any step returns null, so a half-built controller never reaches the caller.
std::shared_ptr<AnimatorController> AnimAssets::ParseController(std::string_view text, std::string name,
                                                                std::string* error, bool loadMissingClips) {
    auto fail = [&](std::string message) -> std::shared_ptr<AnimatorController> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    JsonValue json;
    if (!Json::TryDeserialize(text, json) || !json.IsObject()) return fail("not a JSON object");
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    std::string err;
    if (const JsonValue* params = json.Find("parameters")) {
        const JsonArray* list = params->AsArray();
        if (!list) return fail("'parameters' must be a list");
        for (const auto& pj : *list) {
            AnimParamDef p;
            std::string type;
            // The order of the tests matters: p.name is filled by the first ReadString before the
            // second one quotes it in its location text. err is still empty only when the entry is
            // not an object, which picks the general message.
            if (!pj.IsObject() || !ReadString(pj, "name", p.name, &err, "parameter", true) ||
                !ReadString(pj, "type", type, &err, "parameter '" + p.name + "'", true))
                return fail(err.empty() ? "a parameter must be an object" : err);
            if (!ParseType(type, p.type))
                return fail("parameter '" + p.name + "' has unknown type '" + type + "'");
            if (const JsonValue* d = pj.Find("default")) {
                // Defaults are kept as floats for each parameter type, so true becomes 1.0 and
                // false becomes 0.0.
                if (d->IsBool())
                    p.defaultValue = d->AsBool() ? 1.0f : 0.0f;
                else if (d->IsNumber())
                    p.defaultValue = static_cast<float>(d->AsDouble());
                else
                    return fail("parameter '" + p.name + "': 'default' must be a number or bool");
            }
            // Checked before the push, so any hit is an earlier parameter of the same name.
            if (c->FindParameter(p.name) >= 0) return fail("duplicate parameter '" + p.name + "'");
            c->parameters.push_back(std::move(p));
        }
    }
    if (const JsonValue* clips = json.Find("clips")) {
        const JsonArray* list = clips->AsArray();
        if (!list) return fail("'clips' must be a list");
        for (const auto& cj : *list) {
            AnimClip clip;
            if (!ParseClip(cj, clip, &err)) return fail(err);
            c->AddClip(std::move(clip));
        }
    }
    if (const JsonValue* bones = json.Find("skeleton")) {
        const JsonArray* list = bones->AsArray();
        if (!list) return fail("'skeleton' must be a list");
        for (const auto& bj : *list) {
            // A bone may be just a name, or an object that can also give its position and
            // rotation.
            if (bj.IsString()) {
                c->skeleton.Add(bj.AsString());
                continue;
            }
            std::string bone;
            if (!bj.IsObject() || !ReadString(bj, "name", bone, &err, "skeleton", true))
                return fail(err.empty() ? "a skeleton bone must be a name or an object" : err);
            // Starts from no offset and the identity rotation (0, 0, 0, 1), which stay when the
            // object leaves out the key. A key that is present but malformed is an error.
            float p[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1};
            if (const JsonValue* pv = bj.Find("position"); pv && !ReadNumbers(*pv, 3, p))
                return fail("bone '" + bone + "': 'position' must be [x, y, z]");
            if (const JsonValue* rv = bj.Find("rotation"); rv && !ReadNumbers(*rv, 4, q))
                return fail("bone '" + bone + "': 'rotation' must be [x, y, z, w]");
            c->skeleton.Add(bone, {p[0], p[1], p[2]}, Quaternion(q[0], q[1], q[2], q[3]));
        }
    }
    // Layers are required, unlike parameters, clips and skeleton. A missing key and a value that
    // is not a list give the same message; an empty list gets past this point.
    const JsonArray* layers = ArrayOf(json, "layers");
    if (!layers) return fail("'layers' must be a list");
    for (const auto& lj : *layers) {
        if (!lj.IsObject()) return fail("a layer must be an object");
        // The layer is added empty and filled through the reference, which is not used again after
        // the next AddLayer call.
        AnimLayerDef& layer = c->AddLayer({});
        if (!ReadString(lj, "name", layer.name, &err, "layer", true) ||
            !ReadFloat(lj, "weight", layer.weight, &err, "layer '" + layer.name + "'") ||
            !ReadString(lj, "default", layer.defaultState, &err, "layer '" + layer.name + "'"))
            return fail(err);
        std::string at = "layer '" + layer.name + "'";
        if (const JsonValue* states = lj.Find("states")) {
            const JsonArray* list = states->AsArray();
            if (!list) return fail(at + ": 'states' must be a list");
            for (const auto& sj : *list) {
                layer.states.push_back({});
                if (!ParseState(sj, *c, layer.states.back(), &err, at)) return fail(err);
                // The new state sits at the last index, so a look-up of its name that gives
                // another index has found an earlier state. With "idle", "run", "idle", the third
                // state is at 2, and a look-up answering 0 reveals the repeat.
                if (layer.FindState(layer.states.back().name) != static_cast<int>(layer.states.size()) - 1)
                    return fail(at + ": duplicate state '" + layer.states.back().name + "'");
            }
        }
        if (const JsonValue* any = lj.Find("anyState")) {
            const JsonArray* list = any->AsArray();
            if (!list) return fail(at + ": 'anyState' must be a list");
            for (const auto& tj : *list) {
                layer.anyState.push_back({});
                if (!ParseTransition(tj, *c, layer.anyState.back(), &err, at + " any state"))
                    return fail(err);
            }
        }
    }
    // States may name clips kept in their own files.
    if (loadMissingClips) {
        // Names are gathered from plain states and blend children, and may repeat. FindClip is
        // asked just before each load, so a clip given inline takes precedence over a file of the
        // same name. If LoadClip returns null it has already logged why, and the name is passed
        // over here.
        std::vector<std::string> wanted;
        for (const auto& layer : c->layers)
            for (const auto& s : layer.states) {
                if (!s.clip.empty()) wanted.push_back(s.clip);
                for (const auto& ch : s.blend) wanted.push_back(ch.clip);
            }
        for (const auto& clip : wanted)
            if (c->FindClip(clip) < 0)
                if (auto loaded = LoadClip(clip)) c->AddClip(*loaded);
    }
    // Has to follow the loading above, so that clips from their own files are in the controller by
    // then. It can still turn the controller down.
    if (!c->Finalize(&err)) return fail(err);
    return c;
}

// Both maps are emptied because their keys are bare names without the root; an old entry would
// otherwise answer for a file under the new root.
void AnimAssets::SetRoot(std::string root) {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.root = std::move(root);
    c.rootSet = true;
    c.controllers.clear();
    c.clips.clear();
}

std::string AnimAssets::Root() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    return RootLocked(c);
}

// Drops the cached assets but keeps the root, so the next load reads the files again from the same
// place.
void AnimAssets::ClearCache() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.controllers.clear();
    c.clips.clear();
}

// Returns the cached clip or loads it, and null after logging when that fails. Failures are not
// cached, so a later call tries the file again and logs again.
std::shared_ptr<const AnimClip> AnimAssets::LoadClip(std::string_view name) {
    name = StripFolder(name, "Anim");
    Cache& c = TheCache();
    std::string path;
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
        // Built while the lock is held because it needs the root. No file is opened until
        // PlainName has accepted the name below.
        path = RootLocked(c) + "/Anim/" + std::string(name) + ".json";
    }
    if (!PlainName(name)) {
        Log::Error("AnimAssets: bad clip name '" + std::string(name) + "'");
        return nullptr;
    }
    std::string text, error;
    if (!ReadFile(path, text)) {
        Log::Error("AnimAssets: cannot read " + path);
        return nullptr;
    }
    auto clip = std::make_shared<AnimClip>();
    JsonValue json;
    // ParseClip's result can be ignored because each of its failures writes a message, and a
    // non-empty error is what decides below.
    if (!Json::TryDeserialize(text, json))
        error = "not JSON";
    else
        ParseClip(json, *clip, &error);
    // The name inside the file must match the file's own, so "run.json" has to hold a clip named
    // "run"; otherwise the cache key and the clip's name would disagree.
    if (error.empty() && clip->name != name) error = "its name is '" + clip->name + "'";
    if (!error.empty()) {
        Log::Error("AnimAssets: " + path + ": " + error);
        return nullptr;
    }
    // The lock was released during reading, so another thread may have stored the same clip
    // meanwhile. emplace then keeps the earlier entry, and both callers get that one.
    std::lock_guard lock(c.mutex);
    return c.clips.emplace(std::string(name), std::move(clip)).first->second;
}

// Works as LoadClip does, with its own folder and map. Failures are likewise logged, answered with
// null and not cached.
std::shared_ptr<const AnimatorController> AnimAssets::LoadController(std::string_view name) {
    name = StripFolder(name, "AnimController");
    Cache& c = TheCache();
    std::string path;
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.controllers.find(name); it != c.controllers.end()) return it->second;
        path = RootLocked(c) + "/AnimController/" + std::string(name) + ".json";
    }
    if (!PlainName(name)) {
        Log::Error("AnimAssets: bad controller name '" + std::string(name) + "'");
        return nullptr;
    }
    std::string text, error;
    if (!ReadFile(path, text)) {
        Log::Error("AnimAssets: cannot read " + path);
        return nullptr;
    }
    // The mutex must be free here, since ParseController may call LoadClip, which locks it. The
    // controller's own name carries the folder, as in "AnimController/hero", while its cache key
    // is just "hero".
    auto controller = ParseController(text, "AnimController/" + std::string(name), &error);
    if (!controller) {
        Log::Error("AnimAssets: " + path + ": " + error);
        return nullptr;
    }
    // As with clips, if two threads loaded the same controller, the first one stored is returned
    // to both.
    std::lock_guard lock(c.mutex);
    return c.controllers.emplace(std::string(name), std::move(controller)).first->second;
}

}  // namespace engine
