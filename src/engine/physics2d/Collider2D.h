#pragma once
// Base of the 2D colliders. A collider lives in its scene's physics world while
// it is enabled on an active object. It rides the nearest Rigidbody2D on its
// object or above it; without one it is static. Its layer is its object's.
// Shapes follow the object's full transform projected onto the x-y plane, so
// a parent turned 180 degrees about y mirrors them as drawn.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Fixture;

namespace engine {

class Physics2DWorld;
class Rigidbody2D;
class Transform;
class TriggerListener2D;

class Collider2D : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 offset);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    int layer() const;
    Rigidbody2D* attachedRigidbody() const { return body_.get(); }
    // In the world now: enabled, active and with a usable shape.
    bool inWorld() const { return !fixtures_.empty(); }

    // World-space box around the shape (z: the object's z, no depth). Works
    // while disabled too, from the current transforms.
    Bounds bounds() const;
    bool OverlapPoint(Vector2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // A shape in object-local units, offset applied.
    struct Shape {
        enum class Kind { Polygon, Circle, Chain, Loop };
        Kind kind = Kind::Polygon;
        std::vector<Vector2> points;  // polygon corners or polyline points
        Vector2 centre;               // circle
        float radius = 0;             // circle
        bool twoSided = false;        // polyline: both faces solid
    };
    virtual void BuildShapes(std::vector<Shape>& out) const = 0;
    // Subclasses call this after a change of their geometry.
    void ShapeChanged();

private:
    friend class Physics2DWorld;
    friend class Rigidbody2D;

    struct Placement {
        const Transform* t;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // Transforms from this object up to (not including) the body's object, or
    // the root for a static collider; a change means the shape must be rebuilt.
    bool PlacementChanged() const;
    void SnapPlacement(const Transform* stopAt);
    // Listener components of this object and of the body's object.
    const std::vector<std::pair<Ref<Component>, TriggerListener2D*>>& Listeners();

    bool isTrigger_ = false;
    Vector2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0;

    Ref<Physics2DWorld> world_;
    Ref<Rigidbody2D> body_;
    uint64_t id_ = 0;  // order of first registration, for stable event order
    bool registered_ = false;
    int cachedLayer_ = 0;
    std::vector<b2Fixture*> fixtures_;
    // On the world's static ground only: the box of each run of kScanGroup
    // children, fixture by fixture, so a ray scan skips a run at once.
    static constexpr int kScanGroup = 8;
    struct ScanBox {
        float minX, minY, maxX, maxY;
    };
    std::vector<ScanBox> scanBoxes_;
    std::vector<Placement> placement_;
    const Transform* placementStop_ = nullptr;
    Vector3 stopScale_;

    // The cache holds while the object's component list keeps its length and
    // its last (still living) component.
    struct ListenerKey {
        const void* object = nullptr;
        size_t count = 0;
        Ref<Component> last;
        bool Matches(const ListenerKey& o) const {
            return object == o.object && count == o.count && last.get() == o.last.get();
        }
    };
    std::vector<std::pair<Ref<Component>, TriggerListener2D*>> listeners_;
    ListenerKey listenerKey_[2];
    bool listenersValid_ = false;
};

}  // namespace engine
