#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// One ray hit. Converts to false when nothing was hit. The collider pointer is
// valid for the frame it was returned in.
struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;      // of the surface, facing the ray's origin side
    float distance = 0;  // from the origin along the ray
    float fraction = 0;  // distance / ray length
    Collider2D* collider = nullptr;
    int layer = -1;  // the collider's object layer

    explicit operator bool() const { return collider != nullptr; }
    Rigidbody2D* rigidbody() const;
};

}  // namespace engine
