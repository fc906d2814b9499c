/*
 * Answers position queries about a ramp and switches its lanes' profile colliders. Init resets the
 * profile of every lane, while SwitchLane resets only the target lane, and only if its profile was
 * off. The lane queries go through GetLane, so a bad index ends in null, false or a zero vector
 * instead of a read outside the list.
 */
#include "run/Ramp.h"

#include <string>

#include "engine/core/Log.h"

using engine::BoxCollider2D;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {
BoxCollider2D* Closest(const std::vector<Ref<BoxCollider2D>>& boxes, Vector2 point) {
    BoxCollider2D* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : boxes) {
        BoxCollider2D* box = ref.get();
        if (!box) continue;
        engine::Bounds b = box->bounds();
        Vector2 lo(b.min()), hi(b.max());
        // Clamping gives the box's nearest point. For a box from (0, 0) to (4, 2), the point (6,
        // 1) becomes (4, 1), a squared distance of 4.
        Vector2 closest(engine::Mathf::Clamp(point.x, lo.x, hi.x), engine::Mathf::Clamp(point.y, lo.y, hi.y));
        float d = (closest - point).sqrMagnitude();
        // bestDistance starts at 0, which no distance can beat, so the first live box is taken
        // through the !best test.
        if (!best || d < bestDistance) {
            best = box;
            bestDistance = d;
        }
    }
    return best;
}
}  // namespace

RampLane* Ramp::GetLane(int lane) const {
    if (lane < 0 || lane >= laneCount()) return nullptr;
    return lanes[static_cast<size_t>(lane)].get();
}

int Ramp::MiddleLane() const {
    // Integer division rounds down: three and four lanes both give 1. An empty ramp gives 0, for
    // which GetLane returns null.
    return laneCount() > 0 ? (laneCount() - 1) / 2 : 0;
}

float Ramp::LaneChangeHeightY() const {
    return laneChangeHeight ? laneChangeHeight->transform().position().y : 0.0f;
}

Vector3 Ramp::GetStartingPoint(int lane) const {
    RampLane* l = GetLane(lane);
    if (!l || !l->start) return Vector3::zero();
    return l->start->transform().position();
}

void Ramp::Init(int lane) {
    for (int i = 0; i < laneCount(); ++i) {
        RampLane* l = GetLane(i);
        if (!l) continue;
        l->InitProfile();
        if (l->profileCollider) l->profileCollider->SetActive(i == lane);
    }
}

void Ramp::SwitchLane(int lane) {
    engine::Log::Write("SwitchLane _lane:" + std::to_string(lane));
    for (int i = 0; i < laneCount(); ++i) {
        RampLane* l = GetLane(i);
        if (!l) continue;
        // Asked before the collider is switched on below. A lane whose profile is already on keeps
        // its current state.
        if (i == lane && !l->ProfileActive()) l->InitProfile();
        if (l->profileCollider) l->profileCollider->SetActive(i == lane);
    }
}

Vector2 Ramp::GetRandomSpawnPos(engine::Random& random) const {
    if (pickupSpawnAreas.empty()) return Vector2::zero();
    int index = random.Range(0, static_cast<int>(pickupSpawnAreas.size()));
    BoxCollider2D* box = pickupSpawnAreas[static_cast<size_t>(index)].get();
    // A destroyed box that is drawn gives zero; there is no second draw.
    if (!box) return Vector2::zero();
    engine::Bounds b = box->bounds();
    float x = random.Range(b.min().x, b.max().x);
    float y = random.Range(b.min().y, b.max().y);
    return {x, y};
}

Vector2 Ramp::GetFurthestSpawnPos(Vector3 playerPosition) const {
    Vector2 result = Vector2::zero();
    float farthest = 0;
    for (const auto& ref : pickupSpawnAreas) {
        BoxCollider2D* box = ref.get();
        if (!box) continue;
        Vector3 centre = box->bounds().center;
        // The distance includes z, although the result keeps only x and y.
        float d = Vector3::Distance(centre, playerPosition);
        if (d > farthest) {
            farthest = d;
            result = Vector2(centre);
        }
    }
    return result;
}

BoxCollider2D* Ramp::GetClosestCameraBounds(Vector2 point, int lane) const {
    RampLane* l = GetLane(lane);
    return l ? Closest(l->cameraBounds, point) : nullptr;
}

BoxCollider2D* Ramp::GetClosestRampBounds(Vector2 point, int lane) const {
    RampLane* l = GetLane(lane);
    return l ? Closest(l->rampBounds, point) : nullptr;
}

// out is written only when a marker is found, so check the return value first. Distance is
// compared in x and y, but out keeps the marker's z.
bool Ramp::GetClosestEdge(Vector2 point, int lane, Vector3& out) const {
    RampLane* l = GetLane(lane);
    if (!l) return false;
    bool found = false;
    float best = 0;
    for (const auto& edge : l->edges) {
        if (!edge) continue;
        Vector3 p = edge->transform().position();
        float d = (Vector2(p) - point).sqrMagnitude();
        if (!found || d < best) {
            found = true;
            best = d;
            out = p;
        }
    }
    return found;
}
