#pragma once
// What the skater collects in a run: pooled coins and the occasional pinata.
// Both are 3D trigger volumes that report the skater's colliders (the layers
// of PickupHooks::playerMask). What a catch changes outside the pickup - the
// run's count, the wallet, challenges, sounds, notifications - goes through
// PickupHooks, which the game controller (GameState::AttachBoard) and the
// sound manager wire.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Seam.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics3d/Contact3D.h"

struct PickupHooks {
    // Layers of the skater's 3D colliders (the game controller's playerMask); 0: RunLayers::PlayerMask.
    uint32_t playerMask = 0;
    // Board controller: on the ramp this frame, and the lane it rides.
    seams::Hook<bool()> skaterOnRamp{"PickupHooks.skaterOnRamp", false};
    seams::Hook<int()> activeLane{"PickupHooks.activeLane", 0};
    // The run's coin count (the board's pickups).
    seams::Hook<void(int)> addRunPickups{"PickupHooks.addRunPickups"};
    // The wallet's coins; the wallet saves and refreshes the currency bar.
    seams::Hook<void(int)> addCoins{"PickupHooks.addCoins"};
    // Daily challenge progress by challenge id (0 coins in total, 5 pinatas in total).
    seams::Hook<void(int id, int amount)> addChallengeValue{"PickupHooks.addChallengeValue"};
    // A one-shot sound effect by clip field name at a world position.
    seams::Hook<void(std::string_view clip, engine::Vector3 at, float pitch, float volume)> playSound{
        "PickupHooks.playSound"};
    // Game controller's pickedUpPinata, pinataCount and the pinata notification.
    seams::Hook<bool()> pinataPending{"PickupHooks.pinataPending", false};
    seams::Hook<void(bool)> setPinataPending{"PickupHooks.setPinataPending"};
    seams::Hook<void(int)> addPinataCount{"PickupHooks.addPinataCount"};
    seams::Hook<void()> showPinataNotification{"PickupHooks.showPinataNotification"};
    // Pitch draws; Random::Global() when null.
    engine::Random* random = nullptr;

    static constexpr std::string_view kCoinSound = "sfx_coinPickup";
    static constexpr std::string_view kPinataSound = "sfx_pinata_hit_3rd";
    static constexpr int kCoinsChallenge = 0;
    static constexpr int kPinatasChallenge = 5;

    // The hooks every pickup of the process uses; the game controller of the
    // scene wires them and puts them back to unwired when it goes.
    static PickupHooks& Instance();
};

// One pooled coin. Its object is inactive while it sits in the pool.
class Pickup : public engine::Component, public engine::TriggerListener3D {
public:
    static constexpr float kBurstSeconds = 0.25f;
    static constexpr float kBurstScale = 6;

    bool active = false;
    int lane = 0;
    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::MeshRenderer> particle;  // the burst; its material has "_TintColor"
    bool pickingUp = false;
    // Child names the template gives for model and particle, resolved at Awake.
    std::string modelPath = "Model";
    std::string particlePath = "Burst";

    void Awake() override;
    void OnDisable() override;

    void Init(int lane, bool active);
    // Starts the burst unless one is running; the object goes back to the pool after it.
    void PickUp();
    void OnTriggerEnter3D(const engine::TriggerContact3D& contact) override;

    bool bursting() const { return static_cast<bool>(burst_); }

private:
    void Resolve();
    engine::Routine Burst();
    engine::CoroutineHandle burst_;
};

// The pinata hung high over the middle lane; bobs until caught.
class Pinata : public engine::Component, public engine::TriggerListener3D {
public:
    engine::Ref<engine::GameObject> model;
    engine::Vector3 startingPos;
    float speed = 3;
    float amplitude = 0.1f;
    bool pickingUp = false;
    std::string modelPath = "Model";

    void Awake() override;
    // Takes the current position as the one it bobs around.
    void Init();
    // Hides the model now and deactivates the object on the next frame.
    void PickUp();
    void Update() override;
    void OnTriggerEnter3D(const engine::TriggerContact3D& contact) override;
    // The skater touched it: counted once, pending until its prize is given.
    void Catch();

private:
    engine::Routine HideNextFrame();
    bool initialised_ = false;
};

// Template component types "Pickup" and "Pinata" (models and bursts are
// children named by these parameters):
//   {"type": "Pickup", "model": "Model", "particle": "Burst"}
//   {"type": "Pinata", "model": "Model", "speed": 3, "amplitude": 0.1}
void RegisterPickupTemplateTypes();
