#pragma once
// The physics layers of a run, named in one place. Ramps, zones, the skater
// and the pickups all look their layers up through these names, so the ramp
// files, the templates and the board controller agree.
#include <cstdint>
#include <string_view>

namespace engine {
class Physics2DWorld;
}

struct RunLayers {
    // 2D: what the skater rides and what its ground probe may hit.
    static constexpr std::string_view kRamp = "Ramp";          // lane profiles (rampMask)
    static constexpr std::string_view kRampWall = "RampWall";  // invisible walls above the copings
    // 2D trigger zones on the ramp.
    static constexpr std::string_view kCrouch = "Crouch";
    static constexpr std::string_view kStick = "Stick";
    static constexpr std::string_view kLaneBack = "LaneBack";
    static constexpr std::string_view kLaneForward = "LaneForward";
    static constexpr std::string_view kLaneStay = "LaneStay";
    static constexpr std::string_view kLaneSwapProfile = "LaneSwapProfile";
    // The skater: its solid body collider and its zone-sensing trigger (2D),
    // its ragdoll (3D), and the pickups it collects (3D).
    static constexpr std::string_view kPlayer = "Player";
    static constexpr std::string_view kPlayerTrigger = "PlayerTrigger";
    static constexpr std::string_view kRagdoll = "Ragdoll";
    static constexpr std::string_view kPickup = "Pickup";
    // Camera, ramp and spawn boxes: measured, never simulated.
    static constexpr std::string_view kRampBounds = "RampBounds";

    // Fixed numbers, so saved scenes and tests can name them either way.
    static constexpr int kRampLayer = 8;
    static constexpr int kRampWallLayer = 9;
    static constexpr int kCrouchLayer = 10;
    static constexpr int kStickLayer = 11;
    static constexpr int kLaneBackLayer = 12;
    static constexpr int kLaneForwardLayer = 13;
    static constexpr int kLaneStayLayer = 14;
    static constexpr int kLaneSwapProfileLayer = 15;
    static constexpr int kPlayerLayer = 16;
    static constexpr int kPlayerTriggerLayer = 17;
    static constexpr int kRagdollLayer = 18;
    static constexpr int kPickupLayer = 19;
    static constexpr int kRampBoundsLayer = 20;

    // Names the layers above in the engine's registry (idempotent).
    static void Register();

    // Masks of the board controller.
    static uint32_t CollisionMask();  // Ramp | RampWall
    static uint32_t RampMask();       // Ramp
    static uint32_t CrouchMask();     // Crouch
    static uint32_t StickMask();      // Stick
    // The skater's 3D colliders that collect coins and pinatas.
    static uint32_t PlayerMask();  // Player | Ragdoll
    // Every zone layer (crouch, stick and the four lane layers).
    static uint32_t ZoneMask();

    // Who meets whom in a scene's 2D world: zones only sense the skater's
    // trigger collider (so one zone gives one enter), the trigger collider
    // touches nothing solid, and boxes meet nothing at all.
    static void ConfigureWorld(engine::Physics2DWorld& world);
};
