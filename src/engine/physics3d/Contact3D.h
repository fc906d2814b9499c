#pragma once
// What 3D colliders report, and the interfaces components implement to hear it.
// Events reach every enabled component on the collider's object that
// implements the interface, after the physics step that found them.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider3D;
class GameObject;

// A new contact between two solid colliders, at least one of them a dynamic
// body, sent once per pair when they start touching.
struct Collision3D {
    Ref<Collider3D> other;
    Ref<GameObject> otherObject;
    int otherLayer = 0;
    // Sum of the contact impulses the solver applied in the step (N s);
    // divide by the step length for a force-like strength.
    float impulse = 0;
    Vector3 point;             // a contact point, world space
    Vector3 normal;            // world space, pointing from the other collider to this one
    Vector3 relativeVelocity;  // this body's velocity minus the other's
};

// Another collider entering or leaving a trigger volume.
struct TriggerContact3D {
    Ref<Collider3D> other;
    Ref<GameObject> otherObject;
    int otherLayer = 0;
};

class CollisionListener3D {
public:
    virtual ~CollisionListener3D() = default;
    virtual void OnCollisionEnter3D(const Collision3D& collision) = 0;
};

class TriggerListener3D {
public:
    virtual ~TriggerListener3D() = default;
    virtual void OnTriggerEnter3D(const TriggerContact3D& contact) = 0;
    virtual void OnTriggerExit3D(const TriggerContact3D& /*contact*/) {}
};

}  // namespace engine
