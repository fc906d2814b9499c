#pragma once
#include "engine/physics2d/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D { Vertical, Horizontal };

// A stadium filling size: the short side is the diameter of the round ends.
// Built from a box and two circles, so ray casts and overlaps are exact.
class CapsuleCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void setSize(Vector2 size);
    CapsuleDirection2D direction() const { return direction_; }
    void setDirection(CapsuleDirection2D direction);

protected:
    void BuildShapes(std::vector<Shape>& out) const override;

private:
    Vector2 size_ = {0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace engine
