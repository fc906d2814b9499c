// A crash releases the skater's ragdoll: it falls onto the ramp it is drawn
// on, or the ground between and around the lanes, and comes to rest there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "content/Data.h"
#include "engine/anim/AnimAssets.h"
#include "engine/assets/Assets.h"
#include "engine/core/Layers.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "run/RunTemplates.h"

using boardtest::Rig;
using engine::Vector3;

namespace {
// What a body at p rests on: the highest drawn ramp whose depth holds it
// (each lane's half-width widened by margin), else the ground between and
// around the lanes.
float FloorAt(const RampDescription& d, Vector3 p, float margin) {
    float floor = d.baseY;
    auto take = [&](float depth, const std::vector<engine::Vector2>& points) {
        if (std::fabs(p.z - depth) > d.laneWidth * 0.5f + margin) return;
        float y = boardtest::HeightAt(points, p.x);
        if (y < 1e8f) floor = std::max(floor, y);
    };
    for (const RampLaneDesc& lane : d.lanes) {
        take(lane.depth, lane.profile);
        if (lane.profileB) take(lane.profileB->depth, lane.profileB->points);
    }
    return floor;
}
}  // namespace

// The released skater falls onto the ramp it is drawn on and stays there; it
// used to drop through the pipe within a few frames of the crash.
TEST(CrashRagdoll, TheReleasedSkaterComesToRestOnTheRampOfEveryLocation) {
    engine::Assets::SetRoot(SKATE_SOURCE_DIR "/assets");
    engine::AnimAssets::SetRoot(SKATE_SOURCE_DIR "/assets");
    RegisterRunTemplateTypes();
    engine::RegisterPhysics3DComponents();
    // At the top of the first jump (the longest fall a run has) and on the
    // way up the first wall (thrown at the ramp at speed).
    enum Moment { Apex, Climbing };
    for (const content::Location& loc : content::Data().locations)
        for (Moment moment : {Apex, Climbing}) {
            SCOPED_TRACE(loc.prefab_name + (moment == Apex ? " apex" : " climbing"));
            std::string error;
            auto d = RampDescription::Load(loc.prefab_name, &error);
            ASSERT_TRUE(d) << error;
            Rig rig(0, false, &*d);
            Board& b = *rig.board;
            BoardSelection sel;
            sel.characterPrefab = "CharAce";
            sel.boardPrefab = "Board01";
            b.hooks.selection = [sel] { return sel; };
            b.Reset();
            ASSERT_TRUE(b.character);
            rig.DropIn();
            if (moment == Apex) {
                for (int i = 0; i < 60 * 10 && (b.onRamp || b.BodyVelocity().y > 0); ++i) rig.Frames(1);
                ASSERT_FALSE(b.onRamp);
            } else {
                rig.Frames(30);  // off the drop-in's wall
                for (int i = 0; i < 60 * 10 && !(b.onRamp && b.BodyVelocity().y > 3); ++i) rig.Frames(1);
                ASSERT_TRUE(b.onRamp);
            }
            b.Crash();
            rig.Frames(60 * 4);

            std::vector<engine::Rigidbody3D*> bodies;
            b.character->GetComponentsInChildren(bodies, true);
            b.boardModel->GetComponentsInChildren(bodies, true);
            ASSERT_GT(bodies.size(), 1u);
            for (engine::Rigidbody3D* body : bodies) {
                // The shape's centre: a limb's origin is its joint.
                Vector3 p = body->shapeCenter();
                // A limb may hang over a lane's side: under it only clearly
                // inside the lane, at rest on it anywhere near.
                EXPECT_GT(p.y, FloorAt(*d, p, -0.3f))
                    << body->gameObject()->name() << " at " << p.x << ", " << p.z;
                EXPECT_LT(p.y, FloorAt(*d, p, 0.3f) + 0.6f) << body->gameObject()->name() << " not at rest";
            }
        }
    engine::Layers::ResetNames();
}
