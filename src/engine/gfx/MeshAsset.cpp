/*
 * Turns JSON mesh data into shared Mesh objects and keeps the loaded ones by path. Load looks in
 * the cache, reads the file through Assets and hands the JSON to Parse, which checks the arrays
 * before it builds the mesh. Only successful results are cached, so a path that failed is read
 * again on the next call.
 */
#include "engine/gfx/MeshAsset.h"

#include <map>

#include "core/Json.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
using Vantor::Core::JsonArray;
using Vantor::Core::JsonValue;

// Reads a flat number array whose length is a multiple of `width`.
bool ReadFloats(const JsonValue& root, const char* key, size_t width, std::vector<float>& out,
                std::string& error) {
    // An absent key is no error and leaves `out` empty; Parse decides which arrays it can do
    // without.
    const JsonValue* v = root.Find(key);
    if (!v) return true;
    const JsonArray* a = v->AsArray();
    if (!a) {
        error = std::string("\"") + key + "\" is not an array";
        return false;
    }
    if (a->size() % width != 0) {
        error = std::string("\"") + key + "\" length is not a multiple of " + std::to_string(width);
        return false;
    }
    out.reserve(a->size());
    for (const auto& n : *a) {
        if (!n.IsNumber()) {
            error = std::string("\"") + key + "\" holds a non-number";
            return false;
        }
        out.push_back(static_cast<float>(n.AsDouble()));
    }
    return true;
}

std::map<std::string, MeshPtr, std::less<>>& Cache() {
    static std::map<std::string, MeshPtr, std::less<>> cache;
    return cache;
}
}  // namespace

// Builds a mesh or returns null at the first problem. `errorOut` is written only on failure and
// may be null.
MeshPtr MeshAsset::Parse(const JsonValue& json, std::string* errorOut) {
    std::string error;
    auto fail = [&](std::string why) -> MeshPtr {
        if (errorOut) *errorOut = std::move(why);
        return nullptr;
    };
    if (!json.IsObject()) return fail("not an object");
    std::vector<float> pos, nrm, col, uv;
    if (!ReadFloats(json, "vertices", 3, pos, error) || !ReadFloats(json, "normals", 3, nrm, error) ||
        !ReadFloats(json, "colors", 4, col, error) || !ReadFloats(json, "uv", 2, uv, error))
        return fail(error);
    if (pos.empty()) return fail("no vertices");
    // ReadFloats has already ensured whole groups, so this division is exact: 12 numbers make 4
    // vertices, and colours would then need 16 numbers and uv 8.
    size_t n = pos.size() / 3;
    if (!nrm.empty() && nrm.size() / 3 != n) return fail("normals do not match the vertices");
    if (!col.empty() && col.size() / 4 != n) return fail("colors do not match the vertices");
    if (!uv.empty() && uv.size() / 2 != n) return fail("uv does not match the vertices");

    auto m = std::make_shared<Mesh>();
    if (const JsonValue* name = json.Find("name")) m->name = name->AsString();
    for (size_t i = 0; i < n; ++i) m->vertices.push_back({pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]});
    for (size_t i = 0; i < nrm.size() / 3; ++i)
        m->normals.push_back({nrm[3 * i], nrm[3 * i + 1], nrm[3 * i + 2]});
    for (size_t i = 0; i < col.size() / 4; ++i)
        m->colors.push_back({col[4 * i], col[4 * i + 1], col[4 * i + 2], col[4 * i + 3]});
    for (size_t i = 0; i < uv.size() / 2; ++i) m->uv.push_back({uv[2 * i], uv[2 * i + 1]});

    const JsonValue* idx = json.Find("indices");
    const JsonArray* ia = idx ? idx->AsArray() : nullptr;
    // Unlike the optional arrays, a missing or empty index list is refused.
    if (!ia || ia->empty() || ia->size() % 3 != 0) return fail("\"indices\" must list whole triangles");
    for (const auto& v : *ia) {
        // The order matters: the type is tested before the value is read, and the sign before the
        // cast to unsigned, which would turn -1 into a huge number. With 4 vertices, 0 to 3 pass.
        if (!v.IsInt() || v.AsInt() < 0 || static_cast<uint64_t>(v.AsInt()) >= n)
            return fail("index out of range: " + Vantor::Core::Json::Serialize(v));
        m->indices.push_back(static_cast<uint32_t>(v.AsInt()));
    }
    // Needs the vertices and indices in place, so it comes after both loops.
    if (m->normals.empty()) m->RecalculateNormals();
    m->MarkChanged();
    return m;
}

MeshPtr MeshAsset::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::string path(resourcePath);
    // The exact name wins; ".json" is tried only when that name does not exist.
    if (!Assets::Exists(path) && Assets::Exists(path + ".json")) path += ".json";
    auto json = Assets::ReadJson(path);  // logs a missing or unreadable file itself
    MeshPtr mesh;
    if (json) {
        std::string error;
        mesh = Parse(*json, &error);
        if (!mesh) Log::Write("Mesh " + path + " is malformed: " + error);
    }
    // Keyed by the path as requested, not the one with ".json" added, so that the lookup above
    // finds it next time.
    if (mesh) cache.emplace(std::string(resourcePath), mesh);
    return mesh;
}

void MeshAsset::ClearCache() {
    // Meshes still held elsewhere live on through their shared pointers; a later Load makes a new
    // object.
    Cache().clear();
}

}  // namespace engine
