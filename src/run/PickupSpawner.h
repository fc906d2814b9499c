#pragma once
// Where coins and the pinata come from. PickupPool is the game controller's
// fixed pool of ten coins (it forwards AddPickup, GetActivePickupCount and
// ClearPickups to it). PickupSpawner holds the board controller's rules: one
// coin per spawn delay on a lane other than the skater's, at most nine live,
// never right on top of a skater in the air; and the pinata placement at run
// set-up. The ramp is reached through PickupSite, filled from the Ramp.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "run/Pickup.h"

class Board;
class Ramp;

class PickupPool {
public:
    static constexpr int pickupCount = 10;
    static constexpr std::string_view kTemplate = "Prefabs/Pickup";
    static constexpr std::string_view kContainerName = "PickupContainer";

    // Makes the container and the coins from the template, all inactive.
    // Coins the template cannot give are left out (and logged).
    void Create(engine::Scene& scene, std::string_view templateName = kTemplate);
    // Takes over coin objects made elsewhere (the first ten with a Pickup).
    void Adopt(const std::vector<engine::Ref<engine::GameObject>>& objects);

    // The first coin whose object is inactive goes to position on lane; none
    // when all ten are out. Returns the coin placed, or null.
    Pickup* AddPickup(engine::Vector3 position, int lane);
    // Coins flagged active (a coin still bursting no longer counts).
    int GetActivePickupCount() const;
    // Every coin back into the pool at once.
    void ClearPickups();

    const std::array<engine::Ref<Pickup>, pickupCount>& pickups() const { return pickups_; }
    engine::GameObject* container() const { return container_.get(); }

private:
    std::array<engine::Ref<Pickup>, pickupCount> pickups_{};
    engine::Ref<engine::GameObject> container_;
};

// The ramp queries the spawns need (Ramp::GetRandomSpawnPos,
// GetFurthestSpawnPos, the lanes' depths).
struct PickupSite {
    std::function<engine::Vector2()> randomSpawnPos;
    std::function<engine::Vector2(engine::Vector3 player)> furthestSpawnPos;
    std::function<float(int lane)> laneDepth;
    int laneCount = 1;

    // The queries of a ramp, drawing spawn positions from rng (the ramp must
    // outlive the site).
    static PickupSite Of(const Ramp& ramp, engine::Random& rng = engine::Random::Global());
};

class PickupSpawner {
public:
    static constexpr int kMaxLive = 8;         // more than this many live: no spawn
    static constexpr float kAirClearance = 1;  // 2D distance from a skater in the air
    static constexpr int kMaxDraws = 100;      // spawn positions tried in the air
    static constexpr std::string_view kPinataTemplate = "Prefabs/Pinata";

    // The board controller's state a coin spawn reads.
    struct Frame {
        float now = 0;         // game time
        float spawnDelay = 0;  // the selected skater's coin spawn delay
        int activeLane = 0;
        bool inAir = false;
        engine::Vector2 body;  // skater body position
    };

    enum class Result { Waiting, Full, NoSite, TooClose, PoolEmpty, Spawned };

    // One frame of coin spawning (in a run, neither crashed nor waiting).
    static Result SpawnCoin(const Frame& frame, float& lastPickupAddedTime, const PickupSite& site,
                            PickupPool& pool, engine::Random& rng);
    // The same for the board controller's frame: its clock, lane, ramp and
    // body (in the air when not on the ramp). Nothing without a ramp.
    static Result SpawnCoin(Board& board, float spawnDelay, PickupPool& pool,
                            engine::Random& rng = engine::Random::Global());
    // Lane for a coin: any but the active one (the only one with one lane).
    static int PickLane(int activeLane, int laneCount, engine::Random& rng);

    // Whether this run may hang a pinata.
    struct PinataRules {
        bool pinataTimePassed = false;  // now - pinataTime >= 0
        bool pinataPending = false;     // pickedUpPinata
        bool tutorialComplete = false;
        int gamesPlayed = 0;
    };
    static bool PinataAllowed(const PinataRules& rules);
    // Creates and places the pinata (the caller has cleared the last one and
    // checked PinataAllowed): over the spawn box farthest from the start, 5.5
    // to 7.5 high, on the middle lane. Null when the template gives none.
    static Pinata* PlacePinata(engine::Scene& scene, const PickupSite& site, engine::Vector3 startPosition,
                               engine::Random& rng, std::string_view templateName = kPinataTemplate);
};
