/*
 * Decides when and where coins appear, and places the pinata. The Board overload of SpawnCoin
 * gathers a Frame and a PickupSite for the other overload, which goes through delay, live count,
 * lane and clearance before it asks the pool for a coin. The pool takes an inactive object to be
 * free, so a coin returns to it just by deactivating itself after its burst. PlacePinata uses the
 * same site queries but creates a new object on each call.
 */
#include "run/PickupSpawner.h"

#include <cmath>
#include <string>

#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "run/Board.h"
#include "run/Ramp.h"
#include "run/RampLane.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// ---- PickupPool ----

void PickupPool::Create(engine::Scene& scene, std::string_view templateName) {
    container_ = scene.CreateObject(std::string(kContainerName));
    for (auto& slot : pickups_) {
        // A slot whose coin cannot be made stays null. The other pool methods skip null slots, so
        // the pool then simply holds fewer coins.
        slot.reset();
        GameObject* obj = engine::Templates::Instantiate(scene, templateName);
        if (!obj) continue;
        obj->transform().setPosition(Vector3::zero());
        obj->transform().setRotation(engine::Quaternion::identity());
        obj->transform().SetParent(&container_->transform(), false);
        obj->SetActive(false);
        auto* pickup = obj->GetComponent<Pickup>();
        if (!pickup) {
            engine::Log::Error("PickupPool: template " + std::string(templateName) + " has no Pickup");
            scene.Destroy(obj);
            continue;
        }
        slot = pickup;
    }
}

void PickupPool::Adopt(const std::vector<engine::Ref<GameObject>>& objects) {
    for (auto& slot : pickups_) slot.reset();
    size_t next = 0;
    for (auto& obj : objects) {
        if (next == pickups_.size()) break;
        // next moves on only when a Pickup is found, so the adopted coins fill the slots from the
        // front without gaps.
        if (Pickup* p = obj ? obj->GetComponent<Pickup>() : nullptr) pickups_[next++] = p;
    }
}

Pickup* PickupPool::AddPickup(Vector3 position, int lane) {
    for (auto& slot : pickups_) {
        Pickup* p = slot.get();
        // The test is on the object, not the active flag: a bursting coin has the flag cleared but
        // must not be reused until its effect ends.
        if (!p || p->gameObject()->activeSelf()) continue;
        p->transform().setPosition(position);
        // Init runs before activation, so the coin is already reset and on its new lane when its
        // trigger comes on.
        p->Init(lane, true);
        p->gameObject()->SetActive(true);
        return p;
    }
    return nullptr;
}

int PickupPool::GetActivePickupCount() const {
    int n = 0;
    for (auto& slot : pickups_)
        if (slot && slot->active) ++n;
    return n;
}

void PickupPool::ClearPickups() {
    for (auto& slot : pickups_) {
        if (!slot) continue;
        // GetActivePickupCount looks at this flag alone, so deactivating the object would not be
        // enough to take the coin out of the count.
        slot->active = false;
        slot->gameObject()->SetActive(false);
    }
}

// ---- PickupSite ----

PickupSite PickupSite::Of(const Ramp& ramp, engine::Random& rng) {
    // The lambdas answer zero values once r is empty. rng is held by reference, so it has to
    // outlive the site.
    engine::Ref<const Ramp> r(&ramp);
    PickupSite site;
    site.laneCount = ramp.laneCount();
    site.randomSpawnPos = [r, &rng] { return r ? r->GetRandomSpawnPos(rng) : Vector2(); };
    site.furthestSpawnPos = [r](Vector3 player) { return r ? r->GetFurthestSpawnPos(player) : Vector2(); };
    site.laneDepth = [r](int lane) {
        const RampLane* l = r ? r->GetLane(lane) : nullptr;
        return l ? l->Depth() : 0.0f;
    };
    return site;
}

// ---- PickupSpawner ----

PickupSpawner::Result PickupSpawner::SpawnCoin(Board& board, float spawnDelay, PickupPool& pool,
                                               engine::Random& rng) {
    if (!board.ramp) return Result::NoSite;
    Frame f;
    f.now = engine::Time::time();
    f.spawnDelay = spawnDelay;
    f.activeLane = board.activeLane;
    f.inAir = !board.onRamp;
    f.body = board.BodyPosition();
    return SpawnCoin(f, board.lastPickupAddedTime, PickupSite::Of(*board.ramp, rng), pool, rng);
}

int PickupSpawner::PickLane(int activeLane, int laneCount, engine::Random& rng) {
    // One fewer choice than lanes: the active lane's draw moves on to the next.
    int lane = rng.Range(0, laneCount - 1);
    if (lane == activeLane) {
        ++lane;
        // With three lanes the draw is 0 or 1: active lane 1 turns that into 0 or 2, and active
        // lane 2 leaves it alone. With a single lane the step to 1 wraps back to 0.
        if (lane >= laneCount) lane = 0;
    }
    return lane;
}

PickupSpawner::Result PickupSpawner::SpawnCoin(const Frame& f, float& lastPickupAddedTime,
                                               const PickupSite& site, PickupPool& pool,
                                               engine::Random& rng) {
    if (!(f.now - lastPickupAddedTime > f.spawnDelay)) return Result::Waiting;
    // The clock restarts before the checks below, so an attempt that ends in Full, NoSite or
    // TooClose waits a whole delay before the next one.
    lastPickupAddedTime = f.now;
    // Eight live coins still allow a ninth; nine give Full.
    if (pool.GetActivePickupCount() > kMaxLive) return Result::Full;
    if (!site.randomSpawnPos) return Result::NoSite;

    Vector2 p = site.randomSpawnPos();
    int lane = PickLane(f.activeLane, site.laneCount, rng);
    if (f.inAir) {
        // A coin right at the skater would be caught the moment it appears.
        // Small spawn boxes around the body could keep that up for ever, so
        // give up on this spawn after a bounded number of draws.
        int draws = 1;
        // draws already includes the position drawn above, so at most 100 positions are tested, 99
        // of them redraws.
        while (Vector2::Distance(p, f.body) < kAirClearance) {
            if (draws >= kMaxDraws) return Result::TooClose;
            p = site.randomSpawnPos();
            ++draws;
        }
    }
    float z = site.laneDepth ? site.laneDepth(lane) : 0.0f;
    // Bursting coins are not counted as live but still hold their slots. Eight live and two
    // bursting pass the Full check, yet leave nothing to place.
    return pool.AddPickup({p.x, p.y, z}, lane) ? Result::Spawned : Result::PoolEmpty;
}

bool PickupSpawner::PinataAllowed(const PinataRules& r) {
    return r.pinataTimePassed && !r.pinataPending && r.tutorialComplete && r.gamesPlayed > 1;
}

Pinata* PickupSpawner::PlacePinata(engine::Scene& scene, const PickupSite& site, Vector3 startPosition,
                                   engine::Random& rng, std::string_view templateName) {
    // Drawn and dropped: keeps the random sequence of a run as it always was.
    if (site.randomSpawnPos) (void)site.randomSpawnPos();
    GameObject* obj = engine::Templates::Instantiate(scene, templateName);
    if (!obj) return nullptr;
    auto* pinata = obj->GetComponent<Pinata>();
    if (!pinata) {
        engine::Log::Error("PlacePinata: template " + std::string(templateName) + " has no Pinata");
        scene.Destroy(obj);
        return nullptr;
    }
    obj->transform().setPosition(Vector3::zero());
    Vector2 far = site.furthestSpawnPos ? site.furthestSpawnPos(startPosition) : Vector2();
    float y = rng.Range(5.5f, 7.5f);
    // Three lanes give 1 and four give 2, whereas Ramp::MiddleLane gives 1 for both.
    int middle = static_cast<int>(std::floor(site.laneCount * 0.5f));
    float z = site.laneDepth ? site.laneDepth(middle) : 0.0f;
    obj->transform().setPosition({far.x, y, z});
    obj->SetActive(true);
    // Init comes last because it stores the current position as the centre of the bob; any earlier
    // it would keep the zero position set above.
    pinata->Init();
    return pinata;
}
