#pragma once
// Object-template component types for the 3D physics pieces, so limbs,
// coins and the pinata come from asset files. Call once at start-up.
//
//   {"type": "Rigidbody3D", "shape": "capsule", "radius": 0.1, "height": 0.6, "axis": 1,
//    "center": [0, 0.3, 0], "mass": 2, "kinematic": true, "useGravity": true,
//    "friction": 0.5, "restitution": 0, "linearDamping": 0, "angularDamping": 0.05,
//    "collisionMask": ["Default", "Ramp"]}
//   {"type": "Collider3D", "shape": "box", "size": [1, 1, 1]}
//   {"type": "TriggerVolume3D", "shape": "sphere", "radius": 0.5, "layerMask": ["Player"]}
//   {"type": "Joint3D", "joint": "coneTwist" | "hinge", "connectedBody": "Spine",
//    "anchor": [0, 0, 0], "axis": [1, 0, 0], "swingAxis": [0, 1, 0],
//    "swing1": 45, "swing2": 45, "twist": 30, "low": -90, "high": 0}
//   {"type": "Ragdoll"}
//
// Masks are lists of layer names or a number of bits. A joint connects to the
// named object's body (searched below the template's root) or, without a
// name, to the nearest body above its object.
namespace engine {

void RegisterPhysics3DComponents();

}  // namespace engine
