// Geometry of the concrete colliders, in object space.
#include <algorithm>
#include <cmath>

#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"

namespace engine {

void BoxCollider2D::setSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

// Only the magnitude of size_ counts, so a negative side gives the same box and the corners still
// run counter-clockwise from the lower left. Size (2, -4) at offset (1, 0) gives (0, -2), (2, -2),
// (2, 2), (0, 2).
void BoxCollider2D::BuildShapes(std::vector<Shape>& out) const {
    Vector2 h = {std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    Vector2 c = offset();
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points = {
        {c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    out.push_back(std::move(s));
}

void CircleCollider2D::setRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(std::vector<Shape>& out) const {
    Shape s;
    s.kind = Shape::Kind::Circle;
    s.centre = offset();
    s.radius = std::fabs(radius_);
    out.push_back(std::move(s));
}

void CapsuleCollider2D::setSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

void CapsuleCollider2D::setDirection(CapsuleDirection2D direction) {
    direction_ = direction;
    ShapeChanged();
}

void CapsuleCollider2D::BuildShapes(std::vector<Shape>& out) const {
    float w = std::fabs(size_.x), h = std::fabs(size_.y);
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    // The ends are round across the narrow side; a capsule shorter than it is
    // wide along its direction is a circle.
    float r = std::min(w, h) * 0.5f;
    // Distance from the middle to the centre of each round end. A vertical 1 by 3 capsule has r =
    // 0.5 and half = 1.5 - 0.5 = 1; a vertical 3 by 1 one has half = 0.5 - 0.5 = 0 and takes the
    // circle branch below.
    float half = (vertical ? h : w) * 0.5f - r;
    Vector2 c = offset();
    Vector2 axis = vertical ? Vector2(0, 1) : Vector2(1, 0);
    Vector2 across = vertical ? Vector2(1, 0) : Vector2(0, 1);
    if (half > 1e-4f) {
        Shape core;
        core.kind = Shape::Kind::Polygon;
        Vector2 a = axis * half, b = across * r;
        core.points = {c - a - b, c + a - b, c + a + b, c - a + b};
        out.push_back(std::move(core));
        // The circles sit on the short edges of the core, so the whole reaches half + r each way:
        // 1 + 0.5 = 1.5 in the 1 by 3 case.
        for (float side : {-1.0f, 1.0f}) {
            Shape end;
            end.kind = Shape::Kind::Circle;
            end.centre = c + axis * (half * side);
            end.radius = r;
            out.push_back(std::move(end));
        }
    } else {
        Shape s;
        s.kind = Shape::Kind::Circle;
        s.centre = c;
        s.radius = r;
        out.push_back(std::move(s));
    }
}

void EdgeCollider2D::setPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::setTwoSided(bool twoSided) {
    twoSided_ = twoSided;
    ShapeChanged();
}

// Appends exactly one shape, even for an empty points_; ChainCollider2D::BuildShapes relies on
// that when it edits out.back().
void EdgeCollider2D::BuildShapes(std::vector<Shape>& out) const {
    Shape s;
    s.kind = Shape::Kind::Chain;
    s.twoSided = twoSided_;
    s.points.reserve(points_.size());
    for (Vector2 p : points_) s.points.push_back(p + offset());
    out.push_back(std::move(s));
}

void ChainCollider2D::setLoop(bool loop) {
    loop_ = loop;
    ShapeChanged();
}

void ChainCollider2D::BuildShapes(std::vector<Shape>& out) const {
    EdgeCollider2D::BuildShapes(out);
    // The last entry is the chain the base call has just appended, so shapes already in out stay
    // untouched. The first point is not repeated.
    if (loop_) out.back().kind = Shape::Kind::Loop;
}

}  // namespace engine
