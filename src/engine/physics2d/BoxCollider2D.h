#pragma once
#include "engine/physics2d/Collider2D.h"

namespace engine {

// An axis-aligned box in object space (size, centred on the offset); turns
// and scales with the object.
class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void setSize(Vector2 size);

protected:
    void BuildShapes(std::vector<Shape>& out) const override;

private:
    Vector2 size_ = {1, 1};
};

}  // namespace engine
