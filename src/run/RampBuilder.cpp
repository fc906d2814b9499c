/*
 * Turns ramp data into a tree of scene objects under one root: 2D edge colliders, 3D solids and
 * meshes of the same outlines, marker objects, boxes for measuring, trigger zones and walls. Build
 * checks the description, prepares the layers, fills in the Ramp and its RampLanes as it goes, and
 * activates the root last. BuildFromAsset loads a description by name and hands it to Build;
 * BuildLocationRamps does so for a list of locations and files the results by id.
 */
#include "run/RampBuilder.h"

#include "engine/core/Log.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics3d/Collider3D.h"
#include "run/RunLayers.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// The ground's centre is put half of kGroundDepth below baseY, so its top face is level with
// baseY: with baseY -3 the centre is at -3.5 and the top at -3.
constexpr float kGroundSize = 200, kGroundDepth = 1;

GameObject* Child(engine::Scene& scene, GameObject* parent, const std::string& name, Vector3 localPosition,
                  int layer = 0) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().setLocalPosition(localPosition);
    go->setLayer(layer);
    return go;
}

// A box that is measured (bounds) but never in the world.
engine::BoxCollider2D* MeasureBox(engine::Scene& scene, GameObject* parent, const std::string& name,
                                  const RampBox& box) {
    // The corners become a centre and a size: [2, 1, 6, 3] gives a centre of (4, 2) and a size of
    // (4, 2).
    Vector2 c = box.center();
    GameObject* go = Child(scene, parent, name, {c.x, c.y, 0}, RunLayers::kRampBoundsLayer);
    auto* collider = go->AddComponent<engine::BoxCollider2D>();
    collider->setSize(box.size());
    collider->setIsTrigger(true);
    // Switched off on the component itself, so activating the root later does not bring it in.
    // ConfigureWorld also empties the mask of its layer.
    collider->SetEnabled(false);
    return collider;
}

GameObject* Profile(engine::Scene& scene, GameObject* lane, const std::string& name, const RampProfileDesc& p,
                    float laneDepth, float friction) {
    // The lane object already stands at laneDepth, so only the difference goes into the local z: a
    // profile at 0.6 in a lane at 0.5 gets 0.1, and the main profile gets 0.
    GameObject* go = Child(scene, lane, name, {0, 0, p.depth - laneDepth}, RunLayers::kRampLayer);
    auto* edge = go->AddComponent<engine::EdgeCollider2D>();
    edge->setPoints(p.points);
    edge->setFriction(friction);
    return go;
}

void Mesh(engine::Scene& scene, GameObject* lane, const std::string& name, const RampProfileDesc& p,
          float laneDepth, const RampDescription& d) {
    engine::ExtrudeOptions o;
    o.width = d.laneWidth;
    o.capBaseY = d.baseY;
    o.color = p.color;
    // No layer is given, so this object stays on layer 0: it is only drawn, and collision comes
    // from Profile and Solid.
    GameObject* go = Child(scene, lane, name, {0, 0, p.depth - laneDepth});
    go->AddComponent<engine::MeshRenderer>(engine::MeshBuilder::Extrude(p.points, o),
                                           std::make_shared<engine::Material>(p.color));
}

// The drawn profile as a 3D solid, so a released ragdoll and the fallen board
// come to rest on the ramp they see (the 2D profiles only carry the body).
void Solid(engine::Scene& scene, GameObject* lane, const std::string& name, const RampProfileDesc& p,
           float laneDepth, const RampDescription& d) {
    GameObject* go = Child(scene, lane, name, {0, 0, p.depth - laneDepth}, RunLayers::kRampLayer);
    // Takes the same points, width and base as Mesh; change both together or bodies will rest off
    // the drawn surface. d.friction goes to the 2D profiles and not here.
    go->AddComponent<engine::Collider3D>(engine::Shape3D::ExtrudedProfile(p.points, d.laneWidth, d.baseY));
}

// The same names are listed in Validate, ZoneLayer and RunLayers::ZoneMask; a new zone layer has
// to be added to all of them.
bool IsZoneLayerName(const std::string& name) {
    return name == RunLayers::kCrouch || name == RunLayers::kStick || name == RunLayers::kLaneBack ||
           name == RunLayers::kLaneForward || name == RunLayers::kLaneStay ||
           name == RunLayers::kLaneSwapProfile;
}
// Expects a name that passed IsZoneLayerName, since anything unmatched falls through to the
// lane-swap layer.
int ZoneLayer(const std::string& name) {
    if (name == RunLayers::kCrouch) return RunLayers::kCrouchLayer;
    if (name == RunLayers::kStick) return RunLayers::kStickLayer;
    if (name == RunLayers::kLaneBack) return RunLayers::kLaneBackLayer;
    if (name == RunLayers::kLaneForward) return RunLayers::kLaneForwardLayer;
    if (name == RunLayers::kLaneStay) return RunLayers::kLaneStayLayer;
    return RunLayers::kLaneSwapProfileLayer;
}
}  // namespace

Ramp* RampBuilder::Build(engine::Scene& scene, const RampDescription& d, GameObject* parent,
                         const RampBuildOptions& options) {
    std::string error;
    // Checked here too because a description may be filled in code and never go through Parse.
    if (!d.Validate(&error)) {
        engine::Log::Error("ramp not built: " + error);
        return nullptr;
    }
    RunLayers::Register();
    RunLayers::ConfigureWorld(engine::Physics2DWorld::Of(scene));

    // Not the location's own name: its scenery already goes by that.
    GameObject* root = scene.CreateObject(d.name.empty() ? std::string("Ramp") : d.name + " Ramp", parent);
    // Built inactive so the colliders enter the world once, in their final state.
    root->SetActive(false);
    auto* ramp = root->AddComponent<Ramp>();
    ramp->laneChangeHeight = Child(scene, root, "LaneChangeHeight", {0, d.laneChangeHeight, 0});

    for (size_t i = 0; i < d.lanes.size(); ++i) {
        const RampLaneDesc& ld = d.lanes[i];
        GameObject* laneObj = Child(scene, root, "Lane" + std::to_string(i), {0, 0, ld.depth});
        auto* lane = laneObj->AddComponent<RampLane>();
        RampProfileDesc main{ld.depth, ld.color, ld.profile};
        lane->profileCollider = Profile(scene, laneObj, "Profile", main, ld.depth, d.friction);
        if (ld.profileB)
            lane->profileColliderB = Profile(scene, laneObj, "ProfileB", *ld.profileB, ld.depth, d.friction);
        Solid(scene, laneObj, "Solid", main, ld.depth, d);
        if (ld.profileB) Solid(scene, laneObj, "SolidB", *ld.profileB, ld.depth, d);
        if (options.meshes) {
            Mesh(scene, laneObj, "Mesh", main, ld.depth, d);
            if (ld.profileB) Mesh(scene, laneObj, "MeshB", *ld.profileB, ld.depth, d);
        }
        lane->start = Child(scene, laneObj, "Start", {ld.start.x, ld.start.y, 0});
        for (size_t j = 0; j < ld.edges.size(); ++j)
            lane->edges.push_back(
                Child(scene, laneObj, "Edge" + std::to_string(j), {ld.edges[j].x, ld.edges[j].y, 0}));
        for (size_t j = 0; j < ld.cameraBounds.size(); ++j)
            lane->cameraBounds.push_back(
                MeasureBox(scene, laneObj, "CameraBounds" + std::to_string(j), ld.cameraBounds[j]));
        for (size_t j = 0; j < ld.rampBounds.size(); ++j)
            lane->rampBounds.push_back(
                MeasureBox(scene, laneObj, "RampBounds" + std::to_string(j), ld.rampBounds[j]));
        ramp->lanes.push_back(lane);
    }
    // The ground the pipe stands on, level with the solid's base: whatever
    // falls off a deck or between lanes lands there.
    GameObject* ground =
        Child(scene, root, "Ground", {0, d.baseY - kGroundDepth * 0.5f, 0}, RunLayers::kRampLayer);
    ground->AddComponent<engine::Collider3D>(engine::Shape3D::Box({kGroundSize, kGroundDepth, kGroundSize}));
    for (size_t j = 0; j < d.spawnAreas.size(); ++j)
        ramp->pickupSpawnAreas.push_back(
            MeasureBox(scene, root, "SpawnArea" + std::to_string(j), d.spawnAreas[j]));
    for (size_t j = 0; j < d.zones.size(); ++j) {
        const RampZoneDesc& z = d.zones[j];
        if (!IsZoneLayerName(z.layer)) continue;  // Validate refused these already
        Vector2 c = z.box.center();
        GameObject* go =
            Child(scene, root, "Zone" + std::to_string(j) + "_" + z.layer, {c.x, c.y, 0}, ZoneLayer(z.layer));
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->setSize(z.box.size());
        box->setIsTrigger(true);
    }
    for (size_t j = 0; j < d.walls.size(); ++j) {
        // The object stays at the root's origin so that from and to can be used as they are, in
        // ramp coordinates.
        GameObject* go = Child(scene, root, "Wall" + std::to_string(j), {0, 0, 0}, RunLayers::kRampWallLayer);
        auto* edge = go->AddComponent<engine::EdgeCollider2D>();
        edge->setPoints({d.walls[j].from, d.walls[j].to});
        edge->setTwoSided(true);
        edge->setFriction(0);
    }
    // Has to follow the loop that fills ramp->lanes, and comes before activation so the starting
    // state is set when the colliders enter the world.
    ramp->Init(ramp->MiddleLane());
    root->SetActive(true);
    return ramp;
}

Ramp* RampBuilder::BuildFromAsset(engine::Scene& scene, std::string_view name, GameObject* parent,
                                  const RampBuildOptions& options) {
    std::string error;
    auto d = RampDescription::Load(name, &error);
    if (!d) {
        engine::Log::Error("ramp not built: " + error);
        return nullptr;
    }
    return Build(scene, *d, parent, options);
}

std::vector<engine::Ref<GameObject>> RampBuilder::BuildLocationRamps(
    engine::Scene& scene, const std::vector<content::Location>& locations, GameObject* parent,
    const RampBuildOptions& options) {
    std::vector<engine::Ref<GameObject>> ramps;
    for (const content::Location& loc : locations) {
        if (loc.id < 0) continue;
        // Grows to hold the highest id seen: ids 0 and 3 give four slots, with 1 and 2 empty. Done
        // before the build, so a failed ramp still has its slot.
        if (static_cast<size_t>(loc.id) >= ramps.size()) ramps.resize(static_cast<size_t>(loc.id) + 1);
        if (Ramp* ramp = BuildFromAsset(scene, loc.prefab_name, parent, options)) {
            // Build returns the ramp active, and all of these share the parent's origin, so each
            // is switched off to keep them from overlapping.
            ramp->gameObject()->SetActive(false);
            ramps[static_cast<size_t>(loc.id)] = ramp->gameObject();
        }
    }
    return ramps;
}
