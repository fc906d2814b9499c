/*
 * Turns template names into object hierarchies in a scene. Instantiate prefers a registered
 * builder and otherwise loads a JSON description, which it hands to Build. Build calls itself for
 * children and goes back through Instantiate for nested templates. Builders, component makers, the
 * layer resolver and parsed files live in one shared registry, so makers and the resolver must be
 * registered before a description that needs them is built.
 */
#include "engine/assets/Templates.h"

#include <map>
#include <optional>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

using Vantor::Core::JsonValue;

namespace engine {
namespace {
// The std::less<> comparators let the maps be searched by string_view without building a
// std::string key.
struct Registry {
    std::map<std::string, Templates::Builder, std::less<>> builders;
    std::map<std::string, Templates::ComponentMaker, std::less<>> makers;
    std::map<std::string, JsonValue, std::less<>> fileCache;
    Templates::LayerResolver layers;
};
Registry& R() {
    static Registry r;
    return r;
}

// Yields a value only for an array of exactly three numbers; with anything else, such as [0, 90],
// the caller leaves that part of the transform as it was.
std::optional<Vector3> ReadVector(const JsonValue* v) {
    if (!v) return std::nullopt;
    const auto* a = v->AsArray();
    if (!a || a->size() != 3) return std::nullopt;
    for (auto& e : *a)
        if (!e.IsNumber()) return std::nullopt;
    return Vector3(static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble()),
                   static_cast<float>((*a)[2].AsDouble()));
}

const JsonValue* LoadFile(std::string_view name) {
    // Callers hold the returned pointer while nested templates add more entries. That works
    // because std::map never moves its elements on insertion; a container that relocates them
    // would leave Build reading a dangling description. Failed loads are not cached, so the file
    // is tried again next time.
    auto& cache = R().fileCache;
    if (auto it = cache.find(name); it != cache.end()) return &it->second;
    std::string file = std::string(name) + ".json";
    if (!Assets::Exists(file)) return nullptr;
    auto parsed = Assets::ReadJson(file);
    if (!parsed || !parsed->IsObject()) {
        Log::Error("template '" + std::string(name) + "': " + file + " is not a JSON object");
        return nullptr;
    }
    return &cache.emplace(std::string(name), std::move(*parsed)).first->second;
}
}  // namespace

void Templates::Register(std::string name, Builder builder) {
    R().builders[std::move(name)] = std::move(builder);
}

void Templates::RegisterComponent(std::string typeName, ComponentMaker maker) {
    R().makers[std::move(typeName)] = std::move(maker);
}

void Templates::SetLayerResolver(LayerResolver resolver) {
    R().layers = std::move(resolver);
}

bool Templates::Has(std::string_view name) {
    // Checks only that the file exists, so a malformed one still counts here while Instantiate
    // returns null for it.
    return R().builders.count(name) > 0 || Assets::Exists(std::string(name) + ".json");
}

GameObject* Templates::Instantiate(std::string_view name, GameObject* parent) {
    Scene* scene = Scene::Current();
    if (!scene) {
        Log::Error("template '" + std::string(name) + "': no scene to instantiate into");
        return nullptr;
    }
    return Instantiate(*scene, name, parent);
}

GameObject* Templates::Instantiate(Scene& scene, std::string_view name, GameObject* parent) {
    // Templates may nest others; one that ends up naming itself would recurse
    // until the stack overflows.
    constexpr int kMaxNesting = 32;
    // Counts the Instantiate calls now open on this thread, including those made from inside
    // builders. With 32 open, the next is refused; along a chain of "template" references the null
    // then travels back up through Build.
    thread_local int depth = 0;
    if (depth >= kMaxNesting) {
        Log::Error("template '" + std::string(name) + "': nested more than " + std::to_string(kMaxNesting) +
                   " deep (does it include itself?)");
        return nullptr;
    }
    // Lowers the depth again on every way out, exceptions included.
    struct Nest {
        int& d;
        explicit Nest(int& v) : d(v) { ++d; }
        ~Nest() { --d; }
    } nest(depth);
    // A builder hides a JSON file of the same name.
    if (auto it = R().builders.find(name); it != R().builders.end()) return it->second(scene, parent);
    if (const JsonValue* desc = LoadFile(name)) return Build(scene, *desc, parent, name);
    Log::Error("template not found: '" + std::string(name) + "' (no builder and no " + std::string(name) +
               ".json under " + Assets::Root() + ")");
    return nullptr;
}

GameObject* Templates::Build(Scene& scene, const JsonValue& d, GameObject* parent, std::string_view source) {
    const auto* obj = d.AsObject();
    if (!obj) {
        Log::Error("template '" + std::string(source) + "': an object description is not a JSON object");
        return nullptr;
    }
    std::string name = d.Find("name") ? d.Find("name")->AsString() : std::string(source);
    if (const JsonValue* base = d.Find("template"); base && base->IsString()) {
        // Nested template instance, then local overrides below.
        GameObject* inst = Instantiate(scene, base->AsString(), parent);
        if (!inst) return nullptr;
        // Without an own "name" the instance keeps the one its base template gave it. Besides the
        // name, only position, rotation and scale are applied over the base; other keys next to
        // "template" are not read.
        if (d.Find("name")) inst->setName(name);
        if (auto p = ReadVector(d.Find("position"))) inst->transform().setLocalPosition(*p);
        if (auto r = ReadVector(d.Find("rotation"))) inst->transform().setLocalEulerAngles(*r);
        if (auto s = ReadVector(d.Find("scale"))) inst->transform().setLocalScale(*s);
        return inst;
    }
    GameObject* go = scene.CreateObject(name, parent);
    // Inactive until built, so components awake with their parameters and children in place.
    bool active = d.Find("active") ? d.Find("active")->AsBool(true) : true;
    go->SetActive(false);
    if (const JsonValue* layer = d.Find("layer")) {
        // A number is used as the layer directly; a string goes through the resolver. With no
        // resolver set, a string counts as unknown: it is logged and the object keeps its layer.
        if (layer->IsInt()) {
            go->setLayer(static_cast<int>(layer->AsInt()));
        } else if (layer->IsString()) {
            int l = R().layers ? R().layers(layer->AsString()) : -1;
            if (l < 0)
                Log::Error("template '" + std::string(source) + "': unknown layer '" + layer->AsString() +
                           "'");
            else
                go->setLayer(l);
        }
    }
    if (const JsonValue* tag = d.Find("tag"); tag && tag->IsString()) go->setTag(tag->AsString());
    if (auto p = ReadVector(d.Find("position"))) go->transform().setLocalPosition(*p);
    if (auto r = ReadVector(d.Find("rotation"))) go->transform().setLocalEulerAngles(*r);
    if (auto s = ReadVector(d.Find("scale"))) go->transform().setLocalScale(*s);
    if (const JsonValue* comps = d.Find("components"); comps && comps->AsArray()) {
        for (const JsonValue& c : *comps->AsArray()) {
            // The empty std::string alternative makes this conditional yield a temporary, which
            // the const reference keeps alive for the loop body.
            const std::string& type = c.Find("type") ? c.Find("type")->AsString() : std::string();
            auto it = R().makers.find(type);
            // A missing or unregistered type costs only that component; the rest of the object is
            // still built.
            if (it == R().makers.end()) {
                Log::Error("template '" + std::string(source) + "': unknown component type '" + type +
                           "' on " + name);
                continue;
            }
            // The maker receives the whole entry, so parameters sit beside "type" in the same JSON
            // object.
            it->second(go, c);
        }
    }
    // Children are built while this object is still inactive. One that fails has logged its error,
    // and its siblings are still built.
    if (const JsonValue* kids = d.Find("children"); kids && kids->AsArray())
        for (const JsonValue& k : *kids->AsArray()) Build(scene, k, go, source);
    go->SetActive(active);
    return go;
}

void Templates::ClearForTests() {
    // Drops the parsed descriptions too, so it must not run while a Build is reading one. The
    // layer resolver stays set.
    R().builders.clear();
    R().makers.clear();
    R().fileCache.clear();
}

}  // namespace engine
