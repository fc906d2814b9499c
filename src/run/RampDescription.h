#pragma once
// A ramp as data: one JSON file per location under assets/Ramps/, read by
// RampBuilder, or filled in code by tests. All coordinates are in the ramp's
// side view (x right, y up); depth is z. A box is [minX, minY, maxX, maxY].
//
//   {"laneChangeHeight": 2.9, "laneWidth": 2.2, "baseY": -3, "friction": 0,
//    "lanes": [{"depth": 0, "color": "#d9a066",
//               "profile": [[x, y], ...],
//               "profileB": {"depth": 0.6, "color": "#...", "points": [[x, y], ...]},
//               "start": [x, y], "edges": [[x, y], ...],
//               "cameraBounds": [box, ...], "rampBounds": [box, ...]}],
//    "spawnAreas": [box, ...],
//    "zones": [{"layer": "Crouch", "box": box}, ...],
//    "walls": [[[x, y], [x, y]], ...]}
//
// Profiles are the lane's half-pipe cross-section, left to right; walls are
// the invisible lines above the copings that the ground probe meets once the
// skater leaves the lip.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonValue.h"
#include "engine/core/Math.h"

struct RampBox {
    engine::Vector2 min, max;
    engine::Vector2 center() const { return (min + max) * 0.5f; }
    engine::Vector2 size() const { return max - min; }
};

struct RampProfileDesc {
    float depth = 0;
    engine::Color color = engine::Color::white();
    std::vector<engine::Vector2> points;
};

struct RampLaneDesc {
    float depth = 0;
    engine::Color color = engine::Color::white();
    std::vector<engine::Vector2> profile;
    std::optional<RampProfileDesc> profileB;
    engine::Vector2 start;
    std::vector<engine::Vector2> edges;
    std::vector<RampBox> cameraBounds;
    std::vector<RampBox> rampBounds;
};

struct RampZoneDesc {
    std::string layer;  // one of the zone layers of RunLayers
    RampBox box;
};

struct RampWallDesc {
    engine::Vector2 from, to;
};

struct RampDescription {
    std::string name;
    float laneChangeHeight = 0;
    float laneWidth = 2;  // depth of each lane's drawn ramp
    float baseY = -3;     // the drawn ramps are solid down to here
    float friction = 0;   // of the profiles
    std::vector<RampLaneDesc> lanes;
    std::vector<RampBox> spawnAreas;
    std::vector<RampZoneDesc> zones;
    std::vector<RampWallDesc> walls;

    // Null with a reason when the JSON is not a usable ramp.
    static std::optional<RampDescription> Parse(const Vantor::Core::JsonValue& json, std::string name,
                                                std::string* error);
    // "Ramps/<name>.json" under the assets folder.
    static std::optional<RampDescription> Load(std::string_view name, std::string* error);
    // What the code needs of a ramp: at least one lane, profiles of two points
    // or more, a spawn box, a camera and a ramp box per lane, known zone layers.
    bool Validate(std::string* error) const;
};
