#pragma once
// Meshes made in code. Every builder gives outward normals and triangles wound
// so that cross(b - a, c - a) points along the outward normal.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/gfx/Mesh.h"

namespace engine {

struct ExtrudeOptions {
    float width = 1;     // depth of the sweep along z, centred on z = 0
    bool smooth = true;  // shared normals at the polyline's corners (curved ramps)
    // When set, front and back caps fill the area between the profile and this
    // height, so a ramp reads as a solid seen from the side. The profile must
    // then run with increasing x.
    float capBaseY = std::numeric_limits<float>::quiet_NaN();
    Color color = Color::white();
};

namespace MeshBuilder {

MeshPtr Box(Vector3 size = Vector3::one(), Color color = Color::white());
// Along y, centred; height is the whole length including both caps.
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int ringsPerCap = 4,
                Color color = Color::white());
MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16, Color color = Color::white());
MeshPtr Sphere(float radius = 0.5f, int segments = 16, int rings = 8, Color color = Color::white());
// A flat quad in the xy plane facing -z (towards a camera that looks along +z).
MeshPtr Quad(Vector2 size = Vector2::one(), Color color = Color::white());
// A 2D polyline in the xy plane swept along z. The surface faces the left of
// the direction of travel: a profile drawn left to right faces up.
MeshPtr Extrude(const std::vector<Vector2>& profile, const ExtrudeOptions& options = {});

// Flips triangles whose winding disagrees with their vertices' normals.
void OrientToNormals(Mesh& mesh);

}  // namespace MeshBuilder
}  // namespace engine
