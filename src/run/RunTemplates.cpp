/*
 * Builds the run's components from the JSON parameters of object templates.
 * RegisterRunTemplateTypes sets up layer names, then stores one maker per type name; a template
 * later calls a maker with the object and its parameters, and the maker adds the component, fills
 * it and returns it. The makers capture nothing and read their input through the small readers at
 * the top, which answer absent keys with the caller's fallback, so a short or partly wrong
 * template still yields a component.
 */
#include "run/RunTemplates.h"

#include "engine/anim/AnimAssets.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshAsset.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RibbonRenderer.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "run/GameCharacter.h"
#include "run/Pickup.h"
#include "run/RunLayers.h"

using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Vantor::Core::JsonValue;

namespace {
// A non-number counts as missing: "radius": "2" in quotes gives the fallback, and nothing is
// logged.
float Num(const JsonValue& p, std::string_view key, float fallback) {
    const JsonValue* v = p.Find(key);
    return v && v->IsNumber() ? static_cast<float>(v->AsDouble()) : fallback;
}
// Takes JSON booleans alone; a number such as 1 gives the fallback, not true.
bool Flag(const JsonValue& p, std::string_view key, bool fallback) {
    const JsonValue* v = p.Find(key);
    return v && v->IsBool() ? v->AsBool() : fallback;
}
// Absent, non-string and empty values all come back as an empty string, so callers need test only
// empty().
std::string Text(const JsonValue& p, std::string_view key) {
    const JsonValue* v = p.Find(key);
    return v && v->IsString() ? v->AsString() : std::string();
}
// A string goes straight to FromHex, so the fallback plays no part once the value is a string. An
// array needs at least three numbers: [1, 0.5, 0] becomes opaque because alpha defaults to 1, and
// elements after the fourth are ignored.
Color ColorOf(const JsonValue& p, std::string_view key, Color fallback) {
    const JsonValue* v = p.Find(key);
    if (!v) return fallback;
    if (v->IsString()) return Color::FromHex(v->AsString().c_str());
    const auto* a = v->AsArray();
    if (!a || a->size() < 3) return fallback;
    return {static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble()),
            static_cast<float>((*a)[2].AsDouble()),
            a->size() > 3 ? static_cast<float>((*a)[3].AsDouble()) : 1.0f};
}
// Exactly three elements are needed; any other count gives the whole fallback, not a mix of both.
Vector3 Vec3(const JsonValue& p, std::string_view key, Vector3 fallback) {
    const JsonValue* v = p.Find(key);
    const auto* a = v ? v->AsArray() : nullptr;
    if (!a || a->size() != 3) return fallback;
    return {static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble()),
            static_cast<float>((*a)[2].AsDouble())};
}

// An "asset" wins over "mesh", and then neither the shape parameters nor the colour is used. The
// result can be null, for an unknown kind or an outline that is too short; the MeshRenderer maker
// passes that null on and still adds its component.
engine::MeshPtr MakeMesh(const JsonValue& p, Color color, const std::string& owner) {
    if (std::string asset = Text(p, "asset"); !asset.empty()) return engine::MeshAsset::Load(asset);
    std::string kind = Text(p, "mesh");
    namespace MB = engine::MeshBuilder;
    if (kind == "box") return MB::Box(Vec3(p, "size", Vector3::one()), color);
    if (kind == "sphere") return MB::Sphere(Num(p, "radius", 0.5f), 16, 8, color);
    if (kind == "capsule") return MB::Capsule(Num(p, "radius", 0.5f), Num(p, "height", 2), 12, 3, color);
    if (kind == "cylinder") return MB::Cylinder(Num(p, "radius", 0.5f), Num(p, "height", 2), 16, color);
    if (kind == "quad") {
        Vector3 s = Vec3(p, "size", Vector3(1, 1, 0));
        return MB::Quad({s.x, s.y}, color);
    }
    if (kind == "extrude") {
        // Entries that are not pairs are dropped one by one: [[0,0],[1],[2,1]] leaves two points,
        // which is still enough for an outline.
        std::vector<Vector2> points;
        if (const JsonValue* pts = p.Find("points"); pts && pts->AsArray())
            for (const JsonValue& pt : *pts->AsArray())
                if (const auto* a = pt.AsArray(); a && a->size() == 2)
                    points.emplace_back(static_cast<float>((*a)[0].AsDouble()),
                                        static_cast<float>((*a)[1].AsDouble()));
        if (points.size() < 2) return nullptr;
        engine::ExtrudeOptions o;
        o.width = Num(p, "width", 1);
        o.smooth = Flag(p, "smooth", true);
        // Written only when the key is there, so that the default in ExtrudeOptions survives
        // otherwise. The 0 applies just to a key whose value is not a number.
        if (p.Find("capBaseY")) o.capBaseY = Num(p, "capBaseY", 0);
        o.color = color;
        return MB::Extrude(points, o);
    }
    // A parameter object with neither "asset" nor "mesh" also ends here, with an empty kind; the
    // owner's name serves to find the template at fault.
    engine::Log::Error("MeshRenderer on " + owner + ": unknown mesh '" + kind + "'");
    return nullptr;
}

void RegisterComponents() {
    using engine::Templates;
    Templates::RegisterComponent("MeshRenderer", [](GameObject* obj, const JsonValue& p) -> Component* {
        // Vertex colours stay white so the material colour alone tints the mesh.
        auto mesh = MakeMesh(p, Color::white(), obj->name());
        // The material is new for each object, so changing its colour or flags later does not
        // touch other objects made from the same template.
        auto material = std::make_shared<engine::Material>(ColorOf(p, "color", Color::white()));
        material->unlit = Flag(p, "unlit", false);
        // The colour must be set by now, since its alpha decides the default: [1, 0, 0, 0.5] turns
        // transparency on by itself, while an explicit "transparent": false keeps it off.
        material->transparent = Flag(p, "transparent", material->color.a < 1);
        material->doubleSided = Flag(p, "doubleSided", false);
        // Without the key the property is not written at all; black is used only when the key
        // holds an unusable value that is not a string.
        if (p.Find("rimColor")) material->SetColor("_RimColor", ColorOf(p, "rimColor", Color::black()));
        material->name = obj->name();
        return obj->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    });
    Templates::RegisterComponent("AudioSource", [](GameObject* obj, const JsonValue& p) -> Component* {
        auto* source = obj->AddComponent<engine::AudioSource>();
        source->setLoop(Flag(p, "loop", false));
        source->setVolume(Num(p, "volume", 1));
        source->setPitch(Num(p, "pitch", 1));
        source->playOnAwake = Flag(p, "playOnAwake", false);
        // Without a sound service (tests, tools) the source stays silent.
        if (std::string clip = Text(p, "clip"); !clip.empty())
            if (auto* audio = engine::AudioSystem::Current()) source->setClip(audio->GetClip(clip));
        return source;
    });
    Templates::RegisterComponent("Animator", [](GameObject* obj, const JsonValue& p) -> Component* {
        std::string name = Text(p, "controller");
        // Without a controller name the Animator is added bare and no asset is loaded.
        if (name.empty()) return obj->AddComponent<engine::Animator>();
        return obj->AddComponent<engine::Animator>(engine::AnimAssets::LoadController(name));
    });
    Templates::RegisterComponent("RibbonRenderer", [](GameObject* obj, const JsonValue& p) -> Component* {
        // Each field passes its present value as the fallback, so a template lists only what
        // differs from the ribbon's own defaults.
        auto* r = obj->AddComponent<engine::RibbonRenderer>();
        r->time = Num(p, "time", r->time);
        r->startWidth = Num(p, "startWidth", r->startWidth);
        r->endWidth = Num(p, "endWidth", r->endWidth);
        r->startColor = ColorOf(p, "startColor", r->startColor);
        r->endColor = ColorOf(p, "endColor", r->endColor);
        r->minDistance = Num(p, "minDistance", r->minDistance);
        r->autoSample = Flag(p, "autoSample", r->autoSample);
        r->alwaysUp = Flag(p, "alwaysUp", r->alwaysUp);
        return r;
    });
    Templates::RegisterComponent("ParticleEmitter", [](GameObject* obj, const JsonValue& p) -> Component* {
        auto* e = obj->AddComponent<engine::ParticleEmitter>();
        e->emissionRate = Num(p, "rate", e->emissionRate);
        // These three ranges are built from a single number and are always replaced, so a missing
        // key gives 1, 1 and 0.1 here, whereas rate, spread and gravity keep the emitter's
        // defaults.
        e->lifetime = engine::FloatRange(Num(p, "lifetime", 1));
        e->speed = engine::FloatRange(Num(p, "speed", 1));
        e->startSize = engine::FloatRange(Num(p, "size", 0.1f));
        e->spreadAngle = Num(p, "spread", e->spreadAngle);
        e->gravityModifier = Num(p, "gravity", e->gravityModifier);
        // Both ends have their own fallback: with only "startColor" given, the particles still
        // fade towards fully transparent white.
        e->colorOverLife = engine::ColorGradient(ColorOf(p, "startColor", Color::white()),
                                                 ColorOf(p, "endColor", Color::white().WithAlpha(0)));
        // A missing key sets false, whatever the emitter's default is.
        e->playOnAwake = Flag(p, "playOnAwake", false);
        return e;
    });
    Templates::RegisterComponent("GameCharacter", [](GameObject* obj, const JsonValue& p) -> Component* {
        auto* c = obj->AddComponent<GameCharacter>();
        c->rimColor = ColorOf(p, "rimColor", c->rimColor);
        return c;
    });
    Templates::RegisterComponent("Light", [](GameObject* obj, const JsonValue& p) -> Component* {
        auto* l = obj->AddComponent<engine::Light>();
        l->color = ColorOf(p, "color", l->color);
        l->intensity = Num(p, "intensity", l->intensity);
        l->ambient = ColorOf(p, "ambient", l->ambient);
        return l;
    });
}
}  // namespace

void RegisterRunTemplateTypes() {
    RunLayers::Register();
    // Template layer names are looked up at the moment the resolver is called, against the names
    // in engine::Layers, which RunLayers::Register supplies.
    engine::Templates::SetLayerResolver(
        [](std::string_view name) { return engine::Layers::NameToLayer(name); });
    RegisterComponents();
    // The limbs' bodies and joints, and the coin and pinata behaviours.
    engine::RegisterPhysics3DComponents();
    RegisterPickupTemplateTypes();
}
