/*
 * Coins and pinatas react to contacts with the skater's colliders and pass each catch on through
 * the shared PickupHooks. A coin goes through Init, a contact, PickUp and then the Burst
 * coroutine, which ends by deactivating the object so that a pool can hand it out again. A pinata
 * has to be placed before its Init, because its bobbing is measured from the position stored
 * there, and a catch takes it away over one frame. Both find their models by child path unless a
 * reference is already set.
 */
#include "run/Pickup.h"

#include <cmath>

#include "core/JsonValue.h"
#include "engine/assets/Templates.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/physics3d/TriggerVolume3D.h"
#include "run/RunLayers.h"

using engine::GameObject;
using engine::Vector3;
using Vantor::Core::JsonValue;

PickupHooks& PickupHooks::Instance() {
    static PickupHooks hooks;
    return hooks;
}

namespace {
// Read again on every call, so FromPlayer follows a mask that is wired later, while
// ApplyPlayerMask hands it to the trigger only at Awake.
uint32_t PlayerMask() {
    uint32_t mask = PickupHooks::Instance().playerMask;
    return mask ? mask : RunLayers::PlayerMask();
}

bool FromPlayer(const engine::TriggerContact3D& contact) {
    return (PlayerMask() & engine::Layers::Bit(contact.otherLayer)) != 0;
}

// The trigger reports exactly the skater's layers.
void ApplyPlayerMask(GameObject* obj) {
    if (auto* trigger = obj->GetComponent<engine::TriggerVolume3D>()) trigger->SetLayerMask(PlayerMask());
}

engine::Random& Rng() {
    auto* r = PickupHooks::Instance().random;
    return r ? *r : engine::Random::Global();
}

void PlaySound(std::string_view clip, Vector3 at, float pitch) {
    PickupHooks::Instance().playSound(clip, at, pitch, 1.0f);
}

engine::Ref<GameObject> FindChild(engine::Transform& root, const std::string& path) {
    if (path.empty()) return nullptr;
    engine::Transform* t = root.Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

// ---- Pickup ----

void Pickup::Awake() {
    Resolve();
    ApplyPlayerMask(gameObject());
}

// Fills only empty references, so it can be repeated and keeps ones already set. Init calls it
// too, because the pool runs Init while the coin's object is still inactive.
void Pickup::Resolve() {
    if (!model) model = FindChild(transform(), modelPath);
    if (!particle)
        if (auto child = FindChild(transform(), particlePath))
            particle = child->GetComponent<engine::MeshRenderer>();
}

void Pickup::OnDisable() {
    // A coin pulled back into the pool mid-burst must not be hidden later by
    // that burst once it has been handed out again.
    if (burst_) StopCoroutine(burst_);
    // bursting() tests this handle, so it has to be emptied as well as stopped.
    burst_ = {};
}

void Pickup::Init(int lane_, bool active_) {
    Resolve();
    if (burst_) StopCoroutine(burst_);
    burst_ = {};
    lane = lane_;
    active = active_;
    // A reused coin still has this set from its last catch; PickUp would return at once without
    // the reset.
    pickingUp = false;
    if (model) model->SetActive(true);
    if (particle) particle->gameObject()->SetActive(false);
}

void Pickup::PickUp() {
    if (pickingUp) return;
    pickingUp = true;
    burst_ = StartCoroutine(Burst());
}

engine::Routine Pickup::Burst() {
    if (model) model->SetActive(false);
    if (particle) {
        particle->gameObject()->SetActive(true);
        if (auto* sparkle = particle->gameObject()->GetComponent<engine::ParticleEmitter>()) sparkle->Play();
    }
    // Unscaled time keeps the burst at its real length when the game is slowed or paused.
    const float start = engine::Time::unscaledTime();
    for (;;) {
        // k runs from 0 to 1 over the burst. After 0.125 of the 0.25 seconds it is 0.5, which
        // gives alpha 0.5 and scale 3.
        float k = (engine::Time::unscaledTime() - start) / kBurstSeconds;
        if (k >= 1) break;
        if (particle) {
            auto& mat = particle->material();
            mat.SetColor("_TintColor", mat.tintColor().WithAlpha(engine::Mathf::Clamp01(1 - k)));
            particle->transform().setLocalScale(Vector3::one() * (kBurstScale * k));
        }
        co_await engine::NextFrame();
    }
    // Emptied before the object is deactivated, so that OnDisable does not try to stop the very
    // coroutine that is running here.
    burst_ = {};
    gameObject()->SetActive(false);
}

void Pickup::OnTriggerEnter3D(const engine::TriggerContact3D& contact) {
    if (!FromPlayer(contact)) return;
    const PickupHooks& hooks = PickupHooks::Instance();
    // On the ramp only the ridden lane's coins count; in the air the model
    // sweeps across lanes, so any coin it passes does.
    bool onRamp = hooks.skaterOnRamp && hooks.skaterOnRamp();
    // A coin passed over here stays active and can still be caught later.
    if (onRamp && hooks.activeLane && hooks.activeLane() != lane) return;
    if (!active) return;
    PlaySound(PickupHooks::kCoinSound, transform().position(), Rng().Range(0.6f, 0.8f));
    // Cleared at once, so a second skater collider touching the same coin stops at the check
    // above, and the pool's live count drops while the burst still plays.
    active = false;
    PickUp();
    if (hooks.addRunPickups) hooks.addRunPickups(1);
    if (hooks.addCoins) hooks.addCoins(1);
    if (hooks.addChallengeValue) hooks.addChallengeValue(PickupHooks::kCoinsChallenge, 1);
}

// ---- Pinata ----

void Pinata::Awake() {
    if (!model) model = FindChild(transform(), modelPath);
    ApplyPlayerMask(gameObject());
}

void Pinata::Init() {
    startingPos = transform().position();
    initialised_ = true;
}

void Pinata::Update() {
    if (!initialised_) return;
    // The offset is taken from startingPos each time, so it never accumulates. The defaults move
    // it 0.1 either way, one cycle taking about 2.1 seconds.
    float bob = std::sin(engine::Time::time() * speed) * amplitude;
    transform().setPosition(startingPos + Vector3(0, bob, 0));
}

void Pinata::PickUp() {
    if (pickingUp) return;
    pickingUp = true;
    if (model) model->SetActive(false);
    StartCoroutine(HideNextFrame());
}

engine::Routine Pinata::HideNextFrame() {
    // The wait puts the deactivation after the rest of Catch, which still reads the transform for
    // its sound.
    co_await engine::NextFrame();
    gameObject()->SetActive(false);
}

void Pinata::OnTriggerEnter3D(const engine::TriggerContact3D& contact) {
    if (FromPlayer(contact)) Catch();
}

// The flag is read before it is set at the end, so with the hooks wired a further contact counts
// nothing until the flag is cleared elsewhere. A pinata touched while one is pending also stays
// visible.
void Pinata::Catch() {
    const PickupHooks& hooks = PickupHooks::Instance();
    bool pending = hooks.pinataPending && hooks.pinataPending();
    if (!pending) {
        if (hooks.addPinataCount) hooks.addPinataCount(1);
        PickUp();
        PlaySound(PickupHooks::kPinataSound, transform().position(), 1.0f);
        if (hooks.showPinataNotification) hooks.showPinataNotification();
        if (hooks.addChallengeValue) hooks.addChallengeValue(PickupHooks::kPinatasChallenge, 1);
    }
    if (hooks.setPinataPending) hooks.setPinataPending(true);
}

// ---- Template types ----

namespace {
// A missing or wrongly typed value gives the fallback; the callers pass the component's own
// default.
float Num(const JsonValue& p, std::string_view key, float fallback) {
    const JsonValue* v = p.Find(key);
    return v && v->IsNumber() ? static_cast<float>(v->AsDouble()) : fallback;
}

std::string Str(const JsonValue& p, std::string_view key, std::string fallback) {
    const JsonValue* v = p.Find(key);
    return v && v->IsString() ? v->AsString() : fallback;
}
}  // namespace

void RegisterPickupTemplateTypes() {
    using engine::Component;
    using engine::Templates;
    Templates::RegisterComponent("Pickup", [](GameObject* obj, const JsonValue& p) -> Component* {
        auto* c = obj->AddComponent<Pickup>();
        c->modelPath = Str(p, "model", c->modelPath);
        c->particlePath = Str(p, "particle", c->particlePath);
        return c;
    });
    Templates::RegisterComponent("Pinata", [](GameObject* obj, const JsonValue& p) -> Component* {
        auto* c = obj->AddComponent<Pinata>();
        c->modelPath = Str(p, "model", c->modelPath);
        c->speed = Num(p, "speed", c->speed);
        c->amplitude = Num(p, "amplitude", c->amplitude);
        return c;
    });
}
