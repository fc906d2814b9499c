/*
 * Registers factories that turn a template's JSON properties into 3D physics components on a game
 * object. The number, flag and vector readers return a fallback when a key is absent or has the
 * wrong type, so such values leave the default in place. Where a description struct is filled, its
 * own initial values serve as those fallbacks. A joint's factory also searches the object's
 * hierarchy for the body to connect to, so that body must already have been added when the factory
 * runs.
 */
#include "engine/physics3d/Physics3DTemplates.h"

#include <optional>
#include <string>

#include "core/JsonValue.h"
#include "engine/assets/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics3d/Joint3D.h"
#include "engine/physics3d/Ragdoll.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/physics3d/TriggerVolume3D.h"

using Vantor::Core::JsonValue;

namespace engine {
namespace {
float Num(const JsonValue& p, const char* key, float fallback) {
    const JsonValue* v = p.Find(key);
    return v && v->IsNumber() ? static_cast<float>(v->AsDouble()) : fallback;
}

bool Flag(const JsonValue& p, const char* key, bool fallback) {
    const JsonValue* v = p.Find(key);
    return v && v->IsBool() ? v->AsBool() : fallback;
}

// All or nothing: a list whose length isn't 3, or with one entry that isn't a number, gives the
// whole fallback, so [1, 2] never becomes a half-filled vector.
Vector3 Vec(const JsonValue& p, const char* key, Vector3 fallback) {
    const JsonValue* v = p.Find(key);
    const auto* a = v ? v->AsArray() : nullptr;
    if (!a || a->size() != 3) return fallback;
    for (auto& e : *a)
        if (!e.IsNumber()) return fallback;
    return {static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble()),
            static_cast<float>((*a)[2].AsDouble())};
}

// Combines layers into one bit mask. An absent key means all layers, whereas an empty list, or a
// value that is neither an integer nor a list, gives 0. An unknown name is logged and skipped
// while the others still count: layers with bits 1 and 8 combine to 9.
uint32_t Mask(const JsonValue& p, const char* key, GameObject* obj) {
    const JsonValue* v = p.Find(key);
    if (!v) return kAllLayers3D;
    if (v->IsInt()) return static_cast<uint32_t>(v->AsInt());
    uint32_t mask = 0;
    if (const auto* a = v->AsArray())
        for (auto& e : *a) {
            int layer = Layers::NameToLayer(e.AsString());
            if (layer < 0)
                Log::Error("physics: unknown layer '" + e.AsString() + "' in " + key + " on " + obj->name());
            else
                mask |= Layers::Bit(layer);
        }
    return mask;
}

Shape3D ReadShape(const JsonValue& p, GameObject* obj) {
    Shape3D s;
    std::string kind = p.Find("shape") ? p.Find("shape")->AsString() : "sphere";
    if (kind == "box")
        s.type = Shape3DType::Box;
    else if (kind == "capsule")
        s.type = Shape3DType::Capsule;
    else if (kind != "sphere")
        Log::Error("physics: unknown shape '" + kind + "' on " + obj->name() + ", using a sphere");
    s.center = Vec(p, "center", s.center);
    s.radius = Num(p, "radius", s.radius);
    s.height = Num(p, "height", s.height);
    // Read as a float and then truncated, so 1.9 selects axis 1.
    s.axis = static_cast<int>(Num(p, "axis", static_cast<float>(s.axis)));
    s.size = Vec(p, "size", s.size);
    return s;
}

// Resolves the body a joint attaches to, or null. A name is compared with the topmost ancestor,
// then looked up from there as a path, then matched against the object names of all bodies in the
// tree. Without a string name, the nearest body above the object is taken.
Rigidbody3D* FindConnected(GameObject* obj, const JsonValue& p) {
    const JsonValue* name = p.Find("connectedBody");
    if (name && name->IsString()) {
        Transform* root = &obj->transform();
        while (root->parent()) root = root->parent();
        Transform* t = root->gameObject()->name() == name->AsString() ? root : root->Find(name->AsString());
        if (!t) {
            // Not a path: any object of that name below the root.
            std::vector<Rigidbody3D*> all;
            root->gameObject()->GetComponentsInChildren(all, true);
            // With duplicate names, the first body in the gathered order wins.
            for (auto* b : all)
                if (b->gameObject()->name() == name->AsString()) return b;
            return nullptr;
        }
        // An object found by path but carrying no body ends in null; the search by bare name isn't
        // tried then.
        return t->gameObject()->GetComponent<Rigidbody3D>();
    }
    // Starting at the parent keeps the joint from picking the body on its own object and
    // connecting it to itself.
    Transform* parent = obj->transform().parent();
    return parent ? parent->gameObject()->GetComponentInParent<Rigidbody3D>() : nullptr;
}
}  // namespace

void RegisterPhysics3DComponents() {
    Templates::RegisterComponent("Rigidbody3D", [](GameObject* obj, const JsonValue& p) -> Component* {
        Rigidbody3DDesc d;
        d.shape = ReadShape(p, obj);
        d.mass = Num(p, "mass", d.mass);
        d.kinematic = Flag(p, "kinematic", d.kinematic);
        d.useGravity = Flag(p, "useGravity", d.useGravity);
        d.friction = Num(p, "friction", d.friction);
        d.restitution = Num(p, "restitution", d.restitution);
        d.linearDamping = Num(p, "linearDamping", d.linearDamping);
        d.angularDamping = Num(p, "angularDamping", d.angularDamping);
        auto* rb = obj->AddComponent<Rigidbody3D>(d);
        // The mask isn't part of the description, so it is set on the component once that exists.
        rb->SetCollisionMask(Mask(p, "collisionMask", obj));
        return rb;
    });
    Templates::RegisterComponent("Collider3D", [](GameObject* obj, const JsonValue& p) -> Component* {
        auto* c = obj->AddComponent<Collider3D>(ReadShape(p, obj));
        c->SetCollisionMask(Mask(p, "collisionMask", obj));
        return c;
    });
    Templates::RegisterComponent("TriggerVolume3D", [](GameObject* obj, const JsonValue& p) -> Component* {
        return obj->AddComponent<TriggerVolume3D>(ReadShape(p, obj), Mask(p, "layerMask", obj));
    });
    Templates::RegisterComponent("Joint3D", [](GameObject* obj, const JsonValue& p) -> Component* {
        Joint3DDesc d;
        std::string kind = p.Find("joint") ? p.Find("joint")->AsString() : "coneTwist";
        d.type = kind == "hinge" ? Joint3DType::Hinge : Joint3DType::ConeTwist;
        d.anchor = Vec(p, "anchor", d.anchor);
        d.axis = Vec(p, "axis", d.axis);
        d.swingAxis = Vec(p, "swingAxis", d.swingAxis);
        d.swing1 = Num(p, "swing1", d.swing1);
        d.swing2 = Num(p, "swing2", d.swing2);
        d.twist = Num(p, "twist", d.twist);
        d.hingeLow = Num(p, "low", d.hingeLow);
        d.hingeHigh = Num(p, "high", d.hingeHigh);
        Rigidbody3D* connected = FindConnected(obj, p);
        // The error doesn't stop the factory: the joint is still added, with a null connection.
        if (!connected) Log::Error("physics: joint on " + obj->name() + " has no body to connect to");
        return obj->AddComponent<Joint3D>(connected, d);
    });
    Templates::RegisterComponent("Ragdoll", [](GameObject* obj, const JsonValue&) -> Component* {
        return obj->AddComponent<Ragdoll>();
    });
}

}  // namespace engine
