#pragma once
// What the skater collects in a run: pooled coins and the occasional pinata.
// Both are 3D trigger volumes that report the skater's colliders (the layers
// of PickupHooks::playerMask). What a catch changes outside the pickup - the
// run's count, the wallet, challenges, sounds, notifications - goes through
// PickupHooks, which the game controller and the board controller fill.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
    std::function<bool()> skaterOnRamp;
    std::function<int()> activeLane;
    // The run's coin count (the board's pickups).
    std::function<void(int)> addRunPickups;
    // The wallet's coinsCount; the owner saves the profile and refreshes the currency bar.
    std::function<void(int)> addCoins;
    // Daily challenge progress by challenge id (0 coins in total, 5 pinatas in total).
    std::function<void(int id, int amount)> addChallengeValue;
    // A one-shot sound effect by clip field name at a world position.
    std::function<void(std::string_view clip, engine::Vector3 at, float pitch, float volume)> playSound;
    // Game controller's pickedUpPinata, pinataCount and the pinata notification.
    std::function<bool()> pinataPending;
    std::function<void(bool)> setPinataPending;
    std::function<void(int)> addPinataCount;
    std::function<void()> showPinataNotification;
    // Pitch draws; Random::Global() when null.
    engine::Random* random = nullptr;

    static constexpr std::string_view kCoinSound = "sfx_coinPickup";
    static constexpr std::string_view kPinataSound = "sfx_pinata_hit_3rd";
    static constexpr int kCoinsChallenge = 0;
    static constexpr int kPinatasChallenge = 5;

    // The hooks every pickup of the process uses.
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
