/*
 * Reads a ramp from JSON into a RampDescription and decides whether it can be built. Load finds
 * the file and passes its JSON to Parse, which walks it with a Reader and ends with Validate. The
 * Reader checks types and shapes and remembers the first failure; Validate checks what the
 * finished description must contain, and also serves descriptions filled in code. Failure in Load
 * or Parse gives an empty optional and one message, written if the caller passed an error string.
 */
#include "run/RampDescription.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "run/RunLayers.h"

using engine::Color;
using engine::Vector2;
using Vantor::Core::JsonArray;
using Vantor::Core::JsonValue;

namespace {
struct Reader {
    std::string* error;
    bool ok = true;

    // The first failure wins and later ones leave the message alone, so the text names the
    // earliest problem even though Parse may read on. The result is false so that a caller can
    // return it directly.
    bool Fail(const std::string& what) {
        if (ok && error) *error = what;
        ok = false;
        return false;
    }
    bool Number(const JsonValue* v, float& out, const std::string& what) {
        if (!v || !v->IsNumber() || !std::isfinite(v->AsDouble())) return Fail(what + ": expected a number");
        out = static_cast<float>(v->AsDouble());
        return true;
    }
    // A missing key is fine and leaves out at its default; a key with the wrong type is still a
    // failure.
    bool OptionalNumber(const JsonValue& obj, std::string_view key, float& out, const std::string& where) {
        const JsonValue* v = obj.Find(key);
        return !v || Number(v, out, where + "." + std::string(key));
    }
    bool Point(const JsonValue* v, Vector2& out, const std::string& what) {
        const JsonArray* a = v ? v->AsArray() : nullptr;
        if (!a || a->size() != 2) return Fail(what + ": expected [x, y]");
        return Number(&(*a)[0], out.x, what) && Number(&(*a)[1], out.y, what);
    }
    // A missing list fails here, unlike in Boxes, so a caller with an optional list tests for it
    // first. An empty list passes; Validate sets the minimum for profiles.
    bool Points(const JsonValue* v, std::vector<Vector2>& out, const std::string& what) {
        const JsonArray* a = v ? v->AsArray() : nullptr;
        if (!a) return Fail(what + ": expected a list of points");
        out.clear();
        for (size_t i = 0; i < a->size(); ++i) {
            Vector2 p;
            // The index goes into the path, so a bad fourth point in the first lane is reported
            // under lanes[0].profile[3].
            if (!Point(&(*a)[i], p, what + "[" + std::to_string(i) + "]")) return false;
            out.push_back(p);
        }
        return true;
    }
    bool Box(const JsonValue* v, RampBox& out, const std::string& what) {
        const JsonArray* a = v ? v->AsArray() : nullptr;
        if (!a || a->size() != 4) return Fail(what + ": expected [minX, minY, maxX, maxY]");
        float f[4];
        for (size_t i = 0; i < 4; ++i)
            if (!Number(&(*a)[i], f[i], what)) return false;
        // Equal edges are allowed: [1, 0, 1, 2] is accepted with width 0, while [2, 0, 1, 2] is
        // refused.
        if (f[2] < f[0] || f[3] < f[1]) return Fail(what + ": max below min");
        out.min = {f[0], f[1]};
        out.max = {f[2], f[3]};
        return true;
    }
    bool Boxes(const JsonValue* v, std::vector<RampBox>& out, const std::string& what) {
        out.clear();
        // An absent list counts as empty. Validate then refuses it for cameraBounds, rampBounds
        // and spawnAreas, so the message comes from there.
        if (!v) return true;
        const JsonArray* a = v->AsArray();
        if (!a) return Fail(what + ": expected a list of boxes");
        for (size_t i = 0; i < a->size(); ++i) {
            RampBox b;
            if (!Box(&(*a)[i], b, what + "[" + std::to_string(i) + "]")) return false;
            out.push_back(b);
        }
        return true;
    }
    bool ColorOf(const JsonValue& obj, Color& out, const std::string& where) {
        const JsonValue* v = obj.Find("color");
        // Keeps the colour that was there beforehand: white for a lane, the lane's own colour for
        // profile B.
        if (!v) return true;
        const std::string& hex = v->AsString();
        if (!v->IsString() || hex.size() != 7 || hex[0] != '#')
            return Fail(where + ".color: expected \"#rrggbb\"");
        out = Color::FromHex(hex.c_str());
        return true;
    }
};
}  // namespace

std::optional<RampDescription> RampDescription::Parse(const JsonValue& json, std::string name,
                                                      std::string* error) {
    Reader r{error};
    if (!json.IsObject()) {
        r.Fail(name + ": not a JSON object");
        return std::nullopt;
    }
    RampDescription d;
    d.name = std::move(name);
    // Bound to d.name because the parameter has just been moved from; it begins the path in each
    // message.
    const std::string& n = d.name;
    // Required, while the three after it keep the struct's defaults of 2, -3 and 0 when absent.
    r.Number(json.Find("laneChangeHeight"), d.laneChangeHeight, n + ".laneChangeHeight");
    r.OptionalNumber(json, "laneWidth", d.laneWidth, n);
    r.OptionalNumber(json, "baseY", d.baseY, n);
    r.OptionalNumber(json, "friction", d.friction, n);

    const JsonValue* lanes = json.Find("lanes");
    if (!lanes || !lanes->AsArray()) {
        r.Fail(n + ".lanes: expected a list");
    } else {
        // A bad lane ends the loop. Within a lane the remaining reads may still run, and their
        // results are dropped with the description.
        for (size_t i = 0; i < lanes->AsArray()->size() && r.ok; ++i) {
            const JsonValue& l = (*lanes->AsArray())[i];
            std::string where = n + ".lanes[" + std::to_string(i) + "]";
            if (!l.IsObject()) {
                r.Fail(where + ": expected an object");
                break;
            }
            RampLaneDesc lane;
            r.OptionalNumber(l, "depth", lane.depth, where);
            r.ColorOf(l, lane.color, where);
            r.Points(l.Find("profile"), lane.profile, where + ".profile");
            if (const JsonValue* b = l.Find("profileB")) {
                RampProfileDesc pb;
                // Profile B starts from the lane's depth and colour, so those must be read first.
                // In a lane at 1.5, a B without a depth also lies at 1.5, and Build gives its
                // object a local z of 0.
                pb.depth = lane.depth;
                pb.color = lane.color;
                if (!b->IsObject()) {
                    r.Fail(where + ".profileB: expected an object");
                } else {
                    r.OptionalNumber(*b, "depth", pb.depth, where + ".profileB");
                    r.ColorOf(*b, pb.color, where + ".profileB");
                    r.Points(b->Find("points"), pb.points, where + ".profileB.points");
                }
                lane.profileB = std::move(pb);
            }
            r.Point(l.Find("start"), lane.start, where + ".start");
            if (l.Find("edges")) r.Points(l.Find("edges"), lane.edges, where + ".edges");
            r.Boxes(l.Find("cameraBounds"), lane.cameraBounds, where + ".cameraBounds");
            r.Boxes(l.Find("rampBounds"), lane.rampBounds, where + ".rampBounds");
            d.lanes.push_back(std::move(lane));
        }
    }
    r.Boxes(json.Find("spawnAreas"), d.spawnAreas, n + ".spawnAreas");
    if (const JsonValue* zones = json.Find("zones")) {
        const JsonArray* a = zones->AsArray();
        if (!a) r.Fail(n + ".zones: expected a list");
        for (size_t i = 0; a && i < a->size() && r.ok; ++i) {
            std::string where = n + ".zones[" + std::to_string(i) + "]";
            const JsonValue& z = (*a)[i];
            RampZoneDesc zone;
            const JsonValue* layer = z.Find("layer");
            if (!layer || !layer->IsString())
                r.Fail(where + ".layer: expected a layer name");
            else
                zone.layer = layer->AsString();
            r.Box(z.Find("box"), zone.box, where + ".box");
            d.zones.push_back(std::move(zone));
        }
    }
    if (const JsonValue* walls = json.Find("walls")) {
        const JsonArray* a = walls->AsArray();
        if (!a) r.Fail(n + ".walls: expected a list");
        for (size_t i = 0; a && i < a->size() && r.ok; ++i) {
            std::vector<Vector2> pts;
            std::string where = n + ".walls[" + std::to_string(i) + "]";
            if (r.Points(&(*a)[i], pts, where) && pts.size() != 2) r.Fail(where + ": expected two points");
            // pts is known to hold exactly two points only while r.ok is true.
            if (r.ok) d.walls.push_back({pts[0], pts[1]});
        }
    }
    // Reading errors return before Validate, which would overwrite the first message with its own.
    if (!r.ok) return std::nullopt;
    if (!d.Validate(error)) return std::nullopt;
    return d;
}

std::optional<RampDescription> RampDescription::Load(std::string_view name, std::string* error) {
    std::string path = "Ramps/" + std::string(name) + ".json";
    auto json = engine::Assets::ReadJson(path);
    if (!json) {
        if (error) *error = "ramp '" + std::string(name) + "': " + path + " is missing or malformed";
        return std::nullopt;
    }
    // The bare name, without folder or extension, becomes the description's name: it prefixes
    // messages, and Build names the root after it.
    return Parse(*json, std::string(name), error);
}

bool RampDescription::Validate(std::string* error) const {
    auto fail = [&](const std::string& what) {
        if (error) *error = name + ": " + what;
        return false;
    };
    if (lanes.empty()) return fail("a ramp needs at least one lane");
    if (spawnAreas.empty()) return fail("a ramp needs at least one spawn box");
    // Written as a negated test so that NaN is refused as well; a description filled in code can
    // hold one, while Number refuses it in a file.
    if (!(laneWidth > 0)) return fail("laneWidth must be positive");
    for (size_t i = 0; i < lanes.size(); ++i) {
        const RampLaneDesc& l = lanes[i];
        std::string where = "lane " + std::to_string(i);
        if (l.profile.size() < 2) return fail(where + ": the profile needs two points or more");
        if (l.profileB && l.profileB->points.size() < 2)
            return fail(where + ": profile B needs two points or more");
        if (l.cameraBounds.empty()) return fail(where + ": no camera box");
        if (l.rampBounds.empty()) return fail(where + ": no ramp box");
    }
    for (const RampZoneDesc& z : zones) {
        // Names are compared exactly, case included. An accepted name must also be known to
        // IsZoneLayerName in RampBuilder.cpp, or Build skips that zone.
        const std::string_view known[] = {RunLayers::kCrouch,   RunLayers::kStick,
                                          RunLayers::kLaneBack, RunLayers::kLaneForward,
                                          RunLayers::kLaneStay, RunLayers::kLaneSwapProfile};
        bool ok = false;
        for (auto k : known) ok = ok || z.layer == k;
        if (!ok) return fail("zone layer '" + z.layer + "' is not a zone layer");
    }
    return true;
}
