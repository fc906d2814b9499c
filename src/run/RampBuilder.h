#pragma once
// Makes a ramp's scene objects from its description: the Ramp and its lanes,
// each lane's profile colliders on the "Ramp" layer with a drawn extruded
// ramp and its 3D solid, the markers, the camera, ramp and spawn boxes
// (measured only, never simulated), the trigger zones on their layers, the
// invisible walls and the ground under it all.
//
//   "<name> Ramp"            Ramp; the root, at the origin of `parent`
//     LaneChangeHeight       marker at (0, laneChangeHeight)
//     Lane<i>                RampLane at z = depth
//       Profile, ProfileB    EdgeCollider2D on "Ramp" (B at its own depth, off)
//       Solid, SolidB        Collider3D of the drawn profiles (on "Ramp")
//       Mesh, MeshB          MeshRenderer of the extruded profiles
//       Start, Edge<j>       markers
//       CameraBounds<j>, RampBounds<j>
//     Ground               Collider3D box with its top at baseY
//     SpawnArea<j>, Zone<j>, Wall<j>
#include <string>
#include <string_view>
#include <vector>

#include "content/Records.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "run/Ramp.h"
#include "run/RampDescription.h"

struct RampBuildOptions {
    bool meshes = true;  // headless tests may skip drawing
};

class RampBuilder {
public:
    // Null (with a log line) when the description is not usable. Names the
    // run's layers and sets the world's layer pairs if not done yet.
    static Ramp* Build(engine::Scene& scene, const RampDescription& description,
                       engine::GameObject* parent = nullptr, const RampBuildOptions& options = {});
    // Reads "Ramps/<name>.json" and builds it.
    static Ramp* BuildFromAsset(engine::Scene& scene, std::string_view name,
                                engine::GameObject* parent = nullptr, const RampBuildOptions& options = {});
    // The ramp object of every location (its prefab_name's ramp file), all
    // inactive, indexed by location id rather than list position; a slot
    // stays empty for an id without a location or whose file failed.
    static std::vector<engine::Ref<engine::GameObject>> BuildLocationRamps(
        engine::Scene& scene, const std::vector<content::Location>& locations,
        engine::GameObject* parent = nullptr, const RampBuildOptions& options = {});
};
