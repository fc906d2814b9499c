#pragma once
// Collision shapes of 3D colliders as plain data, so object templates can carry
// them. Sizes are in the object's local units; the object's scale is applied
// when the collider is built.
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Shape3DType { Sphere, Box, Capsule, Hulls };

struct Shape3D {
    Shape3DType type = Shape3DType::Sphere;
    Vector3 center;                 // offset of the shape from the object's origin
    float radius = 0.5f;            // sphere, capsule
    float height = 2.0f;            // capsule, end to end including the caps
    int axis = 1;                   // capsule direction: 0 x, 1 y, 2 z
    Vector3 size = Vector3::one();  // box, full size
    // Hulls: a solid made of convex pieces, each the convex hull of its points.
    std::vector<std::vector<Vector3>> hulls;

    static Shape3D Sphere(float radius, Vector3 center = {}) {
        Shape3D s;
        s.type = Shape3DType::Sphere;
        s.radius = radius;
        s.center = center;
        return s;
    }
    static Shape3D Box(Vector3 size, Vector3 center = {}) {
        Shape3D s;
        s.type = Shape3DType::Box;
        s.size = size;
        s.center = center;
        return s;
    }
    static Shape3D Capsule(float radius, float height, int axis = 1, Vector3 center = {}) {
        Shape3D s;
        s.type = Shape3DType::Capsule;
        s.radius = radius;
        s.height = height;
        s.axis = axis;
        s.center = center;
        return s;
    }
    static Shape3D Hulls(std::vector<std::vector<Vector3>> pieces) {
        Shape3D s;
        s.type = Shape3DType::Hulls;
        s.hulls = std::move(pieces);
        return s;
    }
    // The solid under a polyline of the xy plane (running with increasing
    // x), down to baseY, swept along z over width (centred on z = 0), as
    // convex pieces. Each segment's piece reaches sideways under the profile
    // toward the side it climbs to, as far as the profile stays above it, so
    // a curved profile such as a half-pipe is thick everywhere and a body
    // pushed into it comes back out on top. Upright segments add nothing.
    static Shape3D ExtrudedProfile(const std::vector<Vector2>& profile, float width, float baseY);
};

}  // namespace engine
