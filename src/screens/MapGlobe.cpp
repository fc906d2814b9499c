/*
 * Draws a globe from flat rounded rectangles, with no 3D mesh. FromLatLon turns degrees into
 * points of a unit sphere, the rotation turns those towards or away from the viewer, and DrawSelf
 * drops z to place them on the disc. Painting goes from back to front: halo, ocean, light, grid,
 * markers.
 */
#include "screens/MapGlobe.h"

#include <cmath>

#include "engine/ui/UiDraw.h"

namespace screens {
namespace {
using engine::Color;
using engine::Vector3;
constexpr float kDegrees = 3.14159265f / 180;

struct Place {
    int id;
    float latitude, longitude;
};
// The locations of the catalogue on the Earth.
constexpr Place kPlaces[] = {
    {0, 25.8f, -80.2f},   {1, 53.5f, 108.0f},   {2, -22.9f, -43.2f}, {3, 38.7f, -9.1f},  {4, 36.1f, -112.1f},
    {5, 40.7f, -74.0f},   {6, 35.4f, 138.7f},   {7, 34.0f, -118.5f}, {8, -33.9f, 151.2f}, {9, 22.8f, 108.3f},
};
}  // namespace

// Latitude 0, longitude 90 gives (1, 0, 0), the right edge; latitude 90 gives (0, 1, 0), the top.
Vector3 MapGlobe::FromLatLon(float latitude, float longitude) {
    float la = latitude * kDegrees, lo = longitude * kDegrees;
    // Longitude 0 faces the viewer (-z); east turns to the right.
    return {std::cos(la) * std::sin(lo), std::sin(la), -std::cos(la) * std::cos(lo)};
}

// For an unknown id both outputs keep the values the caller had in them.
bool MapGlobe::PlaceOf(int locationId, float& latitude, float& longitude) {
    for (const auto& p : kPlaces)
        if (p.id == locationId) {
            latitude = p.latitude;
            longitude = p.longitude;
            return true;
        }
    return false;
}

void MapGlobe::DrawSelf(engine::UiDrawContext& ctx) const {
    const engine::Rect r = LocalRect();
    const engine::Vector2 c = r.center();
    // Half the shorter side keeps the disc round in a rectangle of another shape.
    const float radius = std::min(r.width, r.height) / 2;
    // A soft halo, the ocean, and the lit side.
    ctx.FillRect({c.x - radius * 1.06f, c.y - radius * 1.06f, radius * 2.12f, radius * 2.12f},
                 Color{0.35f, 0.6f, 1.0f, 0.18f}, radius * 1.06f);
    ctx.FillRect({c.x - radius, c.y - radius, radius * 2, radius * 2}, Color{0.1f, 0.32f, 0.62f, 1}, radius);
    ctx.FillRect({c.x - radius * 0.8f, c.y - radius * 0.45f, radius * 1.35f, radius * 1.35f},
                 Color{0.3f, 0.58f, 0.9f, 0.35f}, radius * 0.675f);
    // The grid: dots along every 20 degrees of latitude and longitude, lighter nearer the viewer.
    auto dot = [&](Vector3 local, float size, Color colour) {
        Vector3 p = rotation * local;
        // Positive z is the far half, hidden behind the ocean.
        if (p.z > 0) return;
        // Alpha is multiplied by 0.15 at the rim (z = 0), by 0.95 at z = -0.5, and is capped at 1
        // nearer the centre.
        colour.a *= std::min(1.0f, -p.z * 1.6f + 0.15f);
        // Dots shrink to 0.55 of their size at the rim, which suggests the curve.
        float s = size * (0.55f + 0.45f * -p.z);
        ctx.FillRect({c.x + p.x * radius - s / 2, c.y + p.y * radius - s / 2, s, s}, colour, s / 2);
    };
    const Color grid{0.75f, 0.88f, 1.0f, 0.55f};
    for (int lat = -60; lat <= 60; lat += 20)
        for (int lon = -180; lon < 180; lon += 6) dot(FromLatLon(float(lat), float(lon)), radius * 0.018f, grid);
    // Twelve meridians, with dots from -84 to 84 degrees, short of the poles where they would all
    // meet.
    for (int lon = -180; lon < 180; lon += 30)
        for (int lat = -84; lat <= 84; lat += 6) dot(FromLatLon(float(lat), float(lon)), radius * 0.018f, grid);
    // The markers: a gold pin for a location of the player's, grey for a locked one.
    for (const auto& m : markers) {
        Vector3 p = Facing(m);
        // The small allowance keeps a marker just past the rim visible.
        if (p.z > 0.05f) continue;
        float s = radius * 0.09f * m.scale;
        Color fill = m.unlocked ? Color{1.0f, 0.8f, 0.25f, 1} : Color{0.7f, 0.72f, 0.78f, 1};
        // Selection overrides the unlocked and locked colours.
        if (m.selected) fill = Color{0.95f, 0.3f, 0.35f, 1};
        float x = c.x + p.x * radius, y = c.y + p.y * radius;
        ctx.FillRect({x - s * 0.75f, y - s * 0.75f, s * 1.5f, s * 1.5f}, Color{0, 0, 0, 0.35f}, s * 0.75f);
        ctx.FillRect({x - s / 2, y - s / 2, s, s}, fill, s / 2);
        ctx.FillRect({x - s / 5, y - s / 5, s * 0.4f, s * 0.4f}, Color{1, 1, 1, 0.9f}, s / 5);
    }
}

void MapGlobe::DumpSelf(Vantor::Core::JsonObject& out) const {
    engine::Vector3 e = rotation.eulerAngles();
    out.Set("yaw", Vantor::Core::JsonValue(static_cast<double>(e.y)));
    out.Set("pitch", Vantor::Core::JsonValue(static_cast<double>(e.x)));
    out.Set("markers", Vantor::Core::JsonValue(static_cast<int>(markers.size())));
}

}  // namespace screens
