#pragma once
// Polylines: the ramp profiles. Both sides collide, and bodies slide over the
// joints without catching on them. Points closer together than half a
// centimetre are merged.
#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace engine {

// An open polyline in object space (offset added to every point).
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(std::vector<Vector2> points);
    size_t pointCount() const { return points_.size(); }

protected:
    void BuildShapes(std::vector<Shape>& out) const override;

    std::vector<Vector2> points_ = {{-0.5f, 0}, {0.5f, 0}};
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
