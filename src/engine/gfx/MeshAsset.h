#pragma once
// Mesh files under the assets folder ("Models/ramp" reads Models/ramp.json):
//   {"name": "...", "vertices": [x, y, z, ...], "indices": [a, b, c, ...],
//    "normals": [x, y, z, ...], "colors": [r, g, b, a, ...], "uv": [u, v, ...]}
// Normals, colours and texture coordinates are optional; missing normals are
// computed. A malformed file is logged with its name and gives no mesh.
#include <string>
#include <string_view>

#include "core/JsonValue.h"
#include "engine/gfx/Mesh.h"

namespace engine {

class MeshAsset {
public:
    // Null with a reason in `error` when the data is not a valid mesh.
    static MeshPtr Parse(const Vantor::Core::JsonValue& json, std::string* error = nullptr);
    // Loaded once per resource path and shared after that; null when missing or malformed.
    static MeshPtr Load(std::string_view resourcePath);
    static void ClearCache();
};

}  // namespace engine
