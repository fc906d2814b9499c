#pragma once
// Polylines: the ramp profiles. Bodies slide over the joints without catching
// on them. One face is solid: the one looking up (for a loop, the outside), so
// a profile is ridden from above whichever way its points run; set twoSided
// for a line that must hold from both faces (it costs a second line in the
// world). Ray casts and triggers see both faces either way. Points closer
// together than half a centimetre are merged.
#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace engine {

// An open polyline in object space (offset added to every point).
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(std::vector<Vector2> points);
    size_t pointCount() const { return points_.size(); }
    bool twoSided() const { return twoSided_; }
    void setTwoSided(bool twoSided);

protected:
    void BuildShapes(std::vector<Shape>& out) const override;

    std::vector<Vector2> points_ = {{-0.5f, 0}, {0.5f, 0}};
    bool twoSided_ = false;
};

// The same polyline, optionally closed into a loop.
class ChainCollider2D : public EdgeCollider2D {
public:
    bool loop() const { return loop_; }
    void setLoop(bool loop);

protected:
    void BuildShapes(std::vector<Shape>& out) const override;

private:
    bool loop_ = false;
};

}  // namespace engine
