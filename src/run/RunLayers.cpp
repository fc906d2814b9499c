/*
 * Ties the run's layer names to fixed numbers, offers bit masks over them and sets which layers
 * meet in a 2D world. ConfigureWorld takes its zones from ZoneMask, so a zone layer left out of
 * that mask would not be limited to the skater's trigger.
 */
#include "run/RunLayers.h"

#include "engine/core/Layers.h"
#include "engine/physics2d/Physics2DWorld.h"

using engine::Layers;

namespace {
constexpr uint32_t Bit(int layer) {
    return Layers::Bit(layer);
}
}  // namespace

void RunLayers::Register() {
    Layers::SetName(kRampLayer, kRamp);
    Layers::SetName(kRampWallLayer, kRampWall);
    Layers::SetName(kCrouchLayer, kCrouch);
    Layers::SetName(kStickLayer, kStick);
    Layers::SetName(kLaneBackLayer, kLaneBack);
    Layers::SetName(kLaneForwardLayer, kLaneForward);
    Layers::SetName(kLaneStayLayer, kLaneStay);
    Layers::SetName(kLaneSwapProfileLayer, kLaneSwapProfile);
    Layers::SetName(kPlayerLayer, kPlayer);
    Layers::SetName(kPlayerTriggerLayer, kPlayerTrigger);
    Layers::SetName(kRagdollLayer, kRagdoll);
    Layers::SetName(kPickupLayer, kPickup);
    Layers::SetName(kRampBoundsLayer, kRampBounds);
}

uint32_t RunLayers::CollisionMask() {
    return Bit(kRampLayer) | Bit(kRampWallLayer);
}
uint32_t RunLayers::RampMask() {
    return Bit(kRampLayer);
}
uint32_t RunLayers::CrouchMask() {
    return Bit(kCrouchLayer);
}
uint32_t RunLayers::StickMask() {
    return Bit(kStickLayer);
}
uint32_t RunLayers::PlayerMask() {
    return Bit(kPlayerLayer) | Bit(kRagdollLayer);
}
uint32_t RunLayers::ZoneMask() {
    return Bit(kCrouchLayer) | Bit(kStickLayer) | Bit(kLaneBackLayer) | Bit(kLaneForwardLayer) |
           Bit(kLaneStayLayer) | Bit(kLaneSwapProfileLayer);
}

void RunLayers::ConfigureWorld(engine::Physics2DWorld& world) {
    const uint32_t zones = ZoneMask();
    // The whole mask of each zone layer is replaced, which also keeps zones from meeting each
    // other.
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        const uint32_t bit = Bit(layer);
        if (zones & bit) world.SetLayerCollisionMask(layer, Bit(kPlayerTriggerLayer));
    }
    // Sets the same pairs from the trigger's side, so both masks agree.
    world.SetLayerCollisionMask(kPlayerTriggerLayer, zones);
    world.SetLayerCollisionMask(kRampBoundsLayer, 0);
    // The solid body rides profiles and walls but passes through the zones.
    uint32_t player = world.GetLayerCollisionMask(kPlayerLayer);
    // Starts from the mask already in the world and only clears bits, so the player's other pairs
    // stay as set and a repeated call gives the same result.
    world.SetLayerCollisionMask(kPlayerLayer, player & ~zones & ~Bit(kPlayerTriggerLayer));
}
