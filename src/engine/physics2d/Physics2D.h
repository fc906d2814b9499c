#pragma once
// Static access to the current scene's 2D world, the way game code reads it:
// Physics2D::Raycast(origin, -up, 10, collisionMask), Physics2D::setGravity(...).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics2d/Physics2DWorld.h"

namespace engine {

class Physics2D {
public:
    static constexpr uint32_t kAllLayers = Physics2DWorld::kAllLayers;
    static constexpr float kInfinity = Physics2DWorld::kInfinity;

    // The current scene's world (made on first use); null without a scene.
    static Physics2DWorld* world();

    static Vector2 gravity();
    static void setGravity(Vector2 g);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                uint32_t layerMask = kAllLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                uint32_t layerMask = kAllLayers);
};

}  // namespace engine
