#pragma once
// Trigger callbacks. A component that also derives from this interface gets
// them for every collider on its object (and, for a body, on the colliders
// attached to it): enter on the first step two colliders overlap (one of them
// a trigger), stay on every later step while they still do, exit on the step
// they part or when either collider leaves the world (disabled, inactive,
// destroyed, body not simulated). Order within a step: exits, enters, stays.
// Each of an object's colliders makes its own pairs: a solid collider and a
// trigger collider both inside a zone give two enters (keep them apart with
// layers). Both objects of a pair are told. Disabled components still hear
// them, so one can wake itself up; destroyed ones never do. A collider that
// leaves the world gives its exits at once, and a collider destroyed during a
// delivery is still named in its exit (it is freed at the end of the frame).
namespace engine {

class Collider2D;

class TriggerListener2D {
public:
    virtual ~TriggerListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

}  // namespace engine
