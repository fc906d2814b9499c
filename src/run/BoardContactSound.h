#pragma once
// On the loose board of a crash: knocks when its collider hits something.
#include "engine/core/Component.h"
#include "engine/physics3d/Contact3D.h"

class BoardContactSound : public engine::Component, public engine::CollisionListener3D {
public:
    void OnCollisionEnter3D(const engine::Collision3D& collision) override;
};
