#pragma once
// The map's globe: an ocean sphere with its lines of latitude and longitude,
// turned by a rotation, with one marker per location where that location
// lies. Drawn as seen from the front (the viewer looks along +z); a marker on
// the far side is not drawn.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Widget.h"

namespace screens {

class MapGlobe : public engine::Widget {
public:
    const char* TypeName() const override { return "MapGlobe"; }

    struct Marker {
        engine::Vector3 local;  // on the unit sphere
        float scale = 0.8f;     // eased by the map
        bool unlocked = false;
        bool selected = false;
    };
    std::vector<Marker> markers;
    engine::Quaternion rotation = engine::Quaternion::identity();

    // A point of the unit sphere from latitude and longitude in degrees.
    static engine::Vector3 FromLatLon(float latitude, float longitude);
    // Where a location's marker sits: latitude and longitude by location id; false for an unknown one.
    static bool PlaceOf(int locationId, float& latitude, float& longitude);
    // Screen-facing position of a marker (x right, y up, z towards the back), in globe radii.
    engine::Vector3 Facing(const Marker& m) const { return rotation * m.local; }

    void DrawSelf(engine::UiDrawContext& ctx) const override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;
};

}  // namespace screens
