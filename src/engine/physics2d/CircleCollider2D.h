#pragma once
#include "engine/physics2d/Collider2D.h"

namespace engine {

// A circle about the offset; the radius scales with the larger of x and y scale.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    void BuildShapes(std::vector<Shape>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
