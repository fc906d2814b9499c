#pragma once
// The half-pipe of one location: its lanes side by side, the boxes coins are
// spawned in, and the height above which a lane change turns the new lane's
// profile on. Only the active lane's profile collides with the skater.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "run/RampLane.h"

class Ramp : public engine::Component {
public:
    std::vector<engine::Ref<RampLane>> lanes;
    std::vector<engine::Ref<engine::BoxCollider2D>> pickupSpawnAreas;
    engine::Ref<engine::GameObject> laneChangeHeight;

    int laneCount() const { return static_cast<int>(lanes.size()); }
    // Null for an index out of range or a destroyed lane.
    RampLane* GetLane(int lane) const;
    // The middle lane a run starts on: floor((count - 1) / 2).
    int MiddleLane() const;
    // y of the laneChangeHeight marker (0 without one).
    float LaneChangeHeightY() const;

    // World position of the lane's start marker; zero when there is none.
    engine::Vector3 GetStartingPoint(int lane) const;
    // Every lane back to its main profile; only `lane`'s profile collides.
    void Init(int lane);
    // Turns `lane`'s profile on (reset to the main one if it was off) and every
    // other lane's main profile off; other lanes' profile B stay as they are.
    void SwitchLane(int lane);

    // A uniform point inside a uniformly chosen spawn box; (0, 0) without boxes.
    engine::Vector2 GetRandomSpawnPos() const { return GetRandomSpawnPos(engine::Random::Global()); }
    engine::Vector2 GetRandomSpawnPos(engine::Random& random) const;
    // Centre of the spawn box whose centre is farthest from the player; ties
    // keep the earlier box; (0, 0) with no box farther than 0.
    engine::Vector2 GetFurthestSpawnPos(engine::Vector3 playerPosition) const;
    // The lane's box nearest to the point (0 inside a box); ties keep the
    // earlier box; null when the lane has none.
    engine::BoxCollider2D* GetClosestCameraBounds(engine::Vector2 point, int lane) const;
    engine::BoxCollider2D* GetClosestRampBounds(engine::Vector2 point, int lane) const;

    // Nearest coping-edge marker of the lane to the point (2D); false when it has none.
    bool GetClosestEdge(engine::Vector2 point, int lane, engine::Vector3& out) const;
};
