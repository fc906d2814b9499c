/*
 * Checks how coins and pinatas are placed, handed out, collected and retired. PickupSpawner picks
 * a lane and a position from a PickupSite and takes a free coin from PickupPool, while pinatas are
 * created directly in the scene. A trigger contact then makes the pickup report through the
 * callbacks in the PickupHooks singleton, which the fixture points at a plain Effects record. Most
 * tests pass contacts in by hand, and one moves real bodies through a trigger. Because the hooks
 * are shared global state that captures the fixture, they are replaced before each fixture test
 * and cleared after it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/assets/Templates.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/physics3d/TriggerVolume3D.h"
#include "run/Pickup.h"
#include "run/PickupSpawner.h"
#include "run/RunLayers.h"
#include "run/RunTemplates.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;
// These names keep the small builders below apart from the shipped templates, which the pool and
// PlacePinata use when no name is given.
constexpr const char* kCoin = "Test/Coin";
constexpr const char* kPinata = "Test/Pinata";

// What the pickups changed outside themselves.
struct Effects {
    // onRamp and activeLane run the other way: the tests set them and the hooks read them as the
    // skater's state. pinataPending goes both ways, since a catch writes it and a later pinata
    // reads it.
    bool onRamp = true;
    int activeLane = 0;
    int runPickups = 0;
    int coins = 0;
    std::vector<std::pair<int, int>> challenges;
    std::vector<std::pair<std::string, float>> sounds;  // clip, pitch
    bool pinataPending = false;
    int pinataCount = 0;
    int notifications = 0;
};

GameObject* BuildCoin(Scene& scene, GameObject* parent) {
    GameObject* coin = scene.CreateObject("Coin", parent);
    // The object stays inactive while it is put together, so that Pickup wakes after its Model and
    // Burst children exist and can fill its model and particle references from them.
    coin->SetActive(false);
    coin->setLayer(RunLayers::kPickupLayer);
    coin->AddComponent<TriggerVolume3D>(Shape3D::Sphere(0.45f), RunLayers::PlayerMask());
    coin->AddComponent<Pickup>();
    scene.CreateObject("Model", coin)
        ->AddComponent<MeshRenderer>(MeshBuilder::Box(), std::make_shared<Material>());
    GameObject* burst = scene.CreateObject("Burst", coin);
    burst->AddComponent<MeshRenderer>(MeshBuilder::Quad(), std::make_shared<Material>());
    // The burst starts hidden, and a collected coin swaps it in for the model.
    burst->SetActive(false);
    coin->SetActive(true);
    return coin;
}

// Built inactive for the same reason as the coin. It has no burst child, and its Model carries no
// renderer because the tests look only at whether that object is active.
GameObject* BuildPinata(Scene& scene, GameObject* parent) {
    GameObject* p = scene.CreateObject("Pinata", parent);
    p->SetActive(false);
    p->setLayer(RunLayers::kPickupLayer);
    p->AddComponent<TriggerVolume3D>(Shape3D::Sphere(0.9f), RunLayers::PlayerMask());
    p->AddComponent<Pinata>();
    scene.CreateObject("Model", p);
    p->SetActive(true);
    return p;
}

struct PickupTest : ::testing::Test {
    Scene scene;
    Effects fx;
    PickupPool pool;

    void SetUp() override {
        RunLayers::Register();
        Templates::Register(kCoin, BuildCoin);
        Templates::Register(kPinata, BuildPinata);
        PickupHooks& h = PickupHooks::Instance();
        // Starting from an empty set means that no callback from an earlier test can survive in a
        // slot this fixture does not fill.
        h = PickupHooks{};
        h.playerMask = RunLayers::PlayerMask();
        h.skaterOnRamp = [this] { return fx.onRamp; };
        h.activeLane = [this] { return fx.activeLane; };
        h.addRunPickups = [this](int n) { fx.runPickups += n; };
        h.addCoins = [this](int n) { fx.coins += n; };
        h.addChallengeValue = [this](int id, int n) { fx.challenges.emplace_back(id, n); };
        h.playSound = [this](std::string_view clip, Vector3, float pitch, float) {
            fx.sounds.emplace_back(std::string(clip), pitch);
        };
        h.pinataPending = [this] { return fx.pinataPending; };
        h.setPinataPending = [this](bool v) { fx.pinataPending = v; };
        h.addPinataCount = [this](int n) { fx.pinataCount += n; };
        h.showPinataNotification = [this] { ++fx.notifications; };
    }
    // The callbacks capture this and the singleton outlives the fixture, so leaving them in place
    // would keep dangling pointers.
    void TearDown() override { PickupHooks::Instance() = PickupHooks{}; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kFrame);
    }
    // Only the other object's layer is filled in, which is enough to tell the skater from anything
    // else. The remaining fields keep their defaults.
    static TriggerContact3D Contact(int layer) {
        TriggerContact3D c;
        c.otherLayer = layer;
        return c;
    }
    // Counts objects that are switched on, whereas GetActivePickupCount counts coins that can
    // still be collected. The two differ while a collected coin plays its burst.
    int LiveObjects() const {
        int n = 0;
        for (auto& p : pool.pickups())
            if (p && p->gameObject()->activeSelf()) ++n;
        return n;
    }
};

// A ramp whose spawn positions come from a script, then repeat the last.
struct ScriptedSite {
    std::vector<Vector2> positions;
    size_t draws = 0;
    // The returned callbacks capture this, so the script must outlive the site and stay at the
    // same address.
    PickupSite Site(int lanes) {
        PickupSite s;
        s.laneCount = lanes;
        s.randomSpawnPos = [this] {
            // The index stops at the last entry, which then repeats. positions must not be empty,
            // because size() - 1 would wrap around.
            Vector2 p = positions[std::min(draws, positions.size() - 1)];
            ++draws;
            return p;
        };
        s.laneDepth = [](int lane) { return lane * -2.0f; };
        s.furthestSpawnPos = [](Vector3) { return Vector2(7, 3); };
        return s;
    }
};
}  // namespace

// With 3 lanes the draw gives 0 or 1. If the skater is on 1, a draw of 1 moves to 2 and the result
// is {0, 2}; on 0, a draw of 0 moves to 1 and only {1} is left. With a single lane the coin has to
// share the skater's lane.
TEST_F(PickupTest, CoinsGoOnEveryLaneButTheSkaters) {
    struct Case {
        int lanes, active;
        std::set<int> expected;
    };
    // The draw covers one lane fewer than there are and a hit on the skater's
    // lane moves to the next, so from lane 0 the last lane is never chosen.
    const Case cases[] = {
        {3, 0, {1}}, {3, 2, {0, 1}}, {3, 1, {0, 2}}, {4, 3, {0, 1, 2}}, {4, 0, {1, 2}}, {1, 0, {0}},
    };
    Random rng(42);
    for (const Case& c : cases) {
        std::set<int> seen;
        // Comparing whole sets catches both a forbidden lane and a lane that never comes up. With
        // 300 draws, missing a possible lane by chance is negligible.
        for (int i = 0; i < 300; ++i) seen.insert(PickupSpawner::PickLane(c.active, c.lanes, rng));
        EXPECT_EQ(seen, c.expected) << c.lanes << " lanes, skater on " << c.active;
    }
}

TEST_F(PickupTest, PoolHandsOutInactiveCoinsAndCountsActiveFlags) {
    pool.Create(scene, kCoin);
    ASSERT_NE(pool.container(), nullptr);
    EXPECT_EQ(pool.container()->name(), "PickupContainer");
    for (auto& p : pool.pickups()) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->gameObject()->activeSelf());
        EXPECT_EQ(p->transform().parent(), &pool.container()->transform());
    }
    // The pool hands out the first free slot, so the first coin is slot 0. Later tests count on
    // this when they read pickups()[0].
    Pickup* first = pool.AddPickup({1, 2, -3}, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, pool.pickups()[0].get());
    EXPECT_TRUE(first->active);
    EXPECT_EQ(first->lane, 2);
    EXPECT_EQ(first->transform().position(), Vector3(1, 2, -3));
    EXPECT_TRUE(first->model->activeSelf());
    EXPECT_FALSE(first->particle->gameObject()->activeSelf());
    for (int i = 1; i < 10; ++i) ASSERT_NE(pool.AddPickup({0, 0, 0}, 0), nullptr);
    EXPECT_EQ(pool.AddPickup({0, 0, 0}, 0), nullptr);  // all ten out
    EXPECT_EQ(pool.GetActivePickupCount(), 10);
    // Clearing drops the active flags and also switches the objects off, so both ways of counting
    // reach zero.
    pool.ClearPickups();
    EXPECT_EQ(pool.GetActivePickupCount(), 0);
    EXPECT_EQ(LiveObjects(), 0);

    // Coins made by the game controller work the same once adopted.
    std::vector<Ref<GameObject>> made;
    for (auto& p : pool.pickups()) made.emplace_back(p->gameObject());
    // An object without a Pickup is put in front to show that Adopt skips it and leaves no gap:
    // slot 0 is still the first real coin.
    made.insert(made.begin(), Ref<GameObject>(scene.CreateObject("not a coin")));
    PickupPool adopted;
    adopted.Adopt(made);
    EXPECT_EQ(adopted.pickups()[0].get(), pool.pickups()[0].get());
    // Both pools now refer to the same coins. This one is free because the first pool was cleared
    // above.
    EXPECT_EQ(adopted.AddPickup({0, 0, 0}, 1), pool.pickups()[0].get());
    EXPECT_EQ(adopted.GetActivePickupCount(), 1);
}

TEST_F(PickupTest, SpawnWaitsForTheDelayAndStopsAtNineLive) {
    pool.Create(scene, kCoin);
    ScriptedSite script{{{3, 4}}};
    PickupSite site = script.Site(3);
    Random rng(7);
    float last = 0;
    PickupSpawner::Frame f;
    f.spawnDelay = 1.5f;
    f.activeLane = 1;

    // The elapsed time must be greater than the delay, so 1.5 - 0 still waits and 1.6 spawns. A
    // waiting call leaves last untouched, otherwise the delay would never run out.
    f.now = 1.5f;  // exactly the delay: not yet
    EXPECT_EQ(PickupSpawner::SpawnCoin(f, last, site, pool, rng), PickupSpawner::Result::Waiting);
    EXPECT_EQ(last, 0.0f);
    f.now = 1.6f;
    EXPECT_EQ(PickupSpawner::SpawnCoin(f, last, site, pool, rng), PickupSpawner::Result::Spawned);
    EXPECT_EQ(last, 1.6f);
    Pickup* coin = pool.pickups()[0].get();
    EXPECT_NE(coin->lane, 1);
    EXPECT_EQ(coin->transform().position(), Vector3(3, 4, coin->lane * -2.0f));

    // Eight more coins bring the total to nine. Each step of 2 is longer than the delay of 1.5, so
    // time never holds a spawn back here.
    for (int i = 2; i <= 9; ++i) {
        f.now += 2;
        ASSERT_EQ(PickupSpawner::SpawnCoin(f, last, site, pool, rng), PickupSpawner::Result::Spawned);
    }
    EXPECT_EQ(pool.GetActivePickupCount(), 9);
    f.now += 2;
    // The spawner stops at nine although the pool has ten slots, so Full does not mean that the
    // pool has run out.
    EXPECT_EQ(PickupSpawner::SpawnCoin(f, last, site, pool, rng), PickupSpawner::Result::Full);
    EXPECT_EQ(last, f.now);  // the clock restarts even when full
    EXPECT_EQ(LiveObjects(), 9);
}

TEST_F(PickupTest, InTheAirCoinsKeepAUnitAwayAndGiveUpAfterBoundedDraws) {
    pool.Create(scene, kCoin);
    Random rng(3);
    // Starting the clock at -10 lets the first call pass the delay at once.
    float last = -10;
    PickupSpawner::Frame f;
    f.spawnDelay = 1;
    f.inAir = true;
    f.body = {0, 0};

    // Two draws too close, then one just a unit away.
    ScriptedSite near{{{0.5f, 0}, {0, 0.99f}, {0, -1}}};
    PickupSite site = near.Site(2);
    EXPECT_EQ(PickupSpawner::SpawnCoin(f, last, site, pool, rng), PickupSpawner::Result::Spawned);
    EXPECT_EQ(near.draws, 3u);
    EXPECT_EQ(Vector2(pool.pickups()[0]->transform().position()), Vector2(0, -1));

    // A spawn box around the body: the spawn is skipped after 100 draws.
    ScriptedSite stuck{{{0.2f, 0.2f}}};
    site = stuck.Site(2);
    f.now = 5;
    EXPECT_EQ(PickupSpawner::SpawnCoin(f, last, site, pool, rng), PickupSpawner::Result::TooClose);
    EXPECT_EQ(stuck.draws, static_cast<size_t>(PickupSpawner::kMaxDraws));
    EXPECT_EQ(pool.GetActivePickupCount(), 1);
    // Giving up also restarts the clock, so the next attempt waits a full delay instead of
    // repeating 100 draws on the next frame.
    EXPECT_EQ(last, 5.0f);

    // On the ramp the distance is not checked.
    f.inAir = false;
    f.now = 10;
    stuck.draws = 0;
    EXPECT_EQ(PickupSpawner::SpawnCoin(f, last, site, pool, rng), PickupSpawner::Result::Spawned);
    EXPECT_EQ(stuck.draws, 1u);
}

TEST_F(PickupTest, RampRidersCollectOnlyTheirLaneButFliersAnyAndOnce) {
    pool.Create(scene, kCoin);
    Pickup* other = pool.AddPickup({0, 0, 0}, 2);
    Pickup* mine = pool.AddPickup({0, 0, 0}, 0);
    fx.activeLane = 0;

    fx.onRamp = true;
    // The skater rides the ramp on lane 0 and this coin is on lane 2, so the contact is ignored
    // and the coin stays collectable.
    other->OnTriggerEnter3D(Contact(RunLayers::kPlayerLayer));
    EXPECT_TRUE(other->active);
    EXPECT_EQ(fx.coins, 0);

    // Not the skater: ignored on any lane.
    mine->OnTriggerEnter3D(Contact(RunLayers::kPickupLayer));
    EXPECT_TRUE(mine->active);

    mine->OnTriggerEnter3D(Contact(RunLayers::kPlayerLayer));
    // The first contact already cleared active, so the second one pays nothing even though its
    // layer counts as the skater.
    mine->OnTriggerEnter3D(Contact(RunLayers::kRagdollLayer));  // a second limb of the same pass
    EXPECT_FALSE(mine->active);
    EXPECT_EQ(fx.coins, 1);
    EXPECT_EQ(fx.runPickups, 1);

    // Off the ramp the lane no longer matters, and the coin refused above is now taken.
    fx.onRamp = false;
    other->OnTriggerEnter3D(Contact(RunLayers::kRagdollLayer));
    EXPECT_FALSE(other->active);
    EXPECT_EQ(fx.coins, 2);
    EXPECT_EQ(fx.runPickups, 2);
    // Each coin adds 1 to challenge 0, while the pinata further down reports to challenge 5.
    EXPECT_EQ(fx.challenges, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));
    ASSERT_EQ(fx.sounds.size(), 2u);
    for (auto& [clip, pitch] : fx.sounds) {
        EXPECT_EQ(clip, "sfx_coinPickup");
        EXPECT_GE(pitch, 0.6f);
        EXPECT_LE(pitch, 0.8f);
    }
}

TEST_F(PickupTest, BurstFreesTheCountAtOnceAndTheObjectAfterAQuarterSecond) {
    pool.Create(scene, kCoin);
    Pickup* coin = pool.AddPickup({0, 0, 0}, 1);
    fx.activeLane = 1;
    Frames(1);
    coin->OnTriggerEnter3D(Contact(RunLayers::kPlayerLayer));
    // The count falls at once, so a collected coin stops holding back new spawns. Its object stays
    // on to show the burst and can't be handed out until that ends.
    EXPECT_EQ(pool.GetActivePickupCount(), 0);
    EXPECT_TRUE(coin->gameObject()->activeSelf());
    EXPECT_FALSE(coin->model->activeSelf());
    EXPECT_TRUE(coin->particle->gameObject()->activeSelf());

    Frames(6);  // 0.1 s: growing and fading
    // Six frames are 0.1 s, or 0.4 of a 0.25 s burst, so the scale should be near 2.4 and the
    // alpha near 0.6. Both tolerances are smaller than one frame's step, so a burst that is a
    // frame off fails.
    float k = 6 * static_cast<float>(kFrame) / Pickup::kBurstSeconds;
    EXPECT_NEAR(coin->particle->transform().localScale().x, 6 * k, 0.25f);
    EXPECT_NEAR(coin->particle->material().tintColor().a, 1 - k, 0.05f);
    EXPECT_TRUE(coin->gameObject()->activeSelf());
    // The 6 + 10 frames add up to about 0.27 s, just past the end. Had this call restarted the
    // burst, only 0.17 s would have passed and the object would still be on.
    coin->PickUp();  // a second start is ignored
    Frames(10);      // past 0.25 s
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(pool.AddPickup({0, 0, 0}, 0), coin);  // back in the pool
}

TEST_F(PickupTest, ACoinClearedMidBurstAndHandedOutAgainStaysOut) {
    pool.Create(scene, kCoin);
    Pickup* coin = pool.AddPickup({0, 0, 0}, 0);
    Frames(1);
    coin->OnTriggerEnter3D(Contact(RunLayers::kPlayerLayer));
    Frames(3);
    // Clearing has to cancel the running burst. The same slot is handed out again straight away,
    // and a leftover timer would switch the new coin off within the 30 frames (0.5 s) that follow.
    pool.ClearPickups();
    EXPECT_EQ(pool.AddPickup({1, 1, 0}, 2), coin);
    Frames(30);
    EXPECT_TRUE(coin->gameObject()->activeSelf());
    EXPECT_TRUE(coin->active);
    EXPECT_TRUE(coin->model->activeSelf());
}

TEST_F(PickupTest, ASkaterBodyPassingThroughTheTriggerCollectsOnce) {
    pool.Create(scene, kCoin);
    Pickup* coin = pool.AddPickup({0, 1, 0}, 0);
    Rigidbody3DDesc d;
    d.shape = Shape3D::Capsule(0.2f, 1.0f);
    d.kinematic = true;
    GameObject* body = scene.CreateObject("skater");
    body->setLayer(RunLayers::kPlayerLayer);
    body->transform().setPosition({-3, 1, 0});
    body->AddComponent<Rigidbody3D>(d);
    // The hand sits 0.2 ahead of the body on the ragdoll layer, so two separate bodies enter the
    // trigger and only the first may pay.
    GameObject* hand = scene.CreateObject("hand", body);
    hand->setLayer(RunLayers::kRagdollLayer);
    hand->transform().setLocalPosition({0.2f, 0, 0});
    hand->AddComponent<Rigidbody3D>(d);
    for (int i = 0; i < 60; ++i) {
        // The body moves from x -3 to 2.9 in steps of 0.1, well below the 0.45 trigger radius, so
        // it can't jump over the coin at x 0. The coin is on lane 0, which matches the default
        // rider state in fx.
        body->transform().setPosition({-3 + i * 0.1f, 1, 0});
        scene.Frame(kFrame);
    }
    EXPECT_FALSE(coin->active);
    EXPECT_EQ(fx.coins, 1);
    EXPECT_EQ(fx.runPickups, 1);
}

TEST_F(PickupTest, PinataNeedsItsTimeNoPendingPrizeTheTutorialAndTwoGames) {
    using R = PickupSpawner::PinataRules;
    struct Case {
        R rules;
        bool allowed;
    };
    // The first row meets all the conditions with the minimum of two games. Each other row breaks
    // exactly one, so a condition that is no longer checked fails its own row.
    const Case cases[] = {
        {{true, false, true, 2}, true},   {{false, false, true, 5}, false}, {{true, true, true, 5}, false},
        {{true, false, false, 5}, false}, {{true, false, true, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickupSpawner::PinataAllowed(c.rules), c.allowed)
            << c.rules.pinataTimePassed << c.rules.pinataPending << c.rules.tutorialComplete
            << c.rules.gamesPlayed;
}

TEST_F(PickupTest, PinataHangsOverTheMiddleLaneFarFromTheStartAndBobs) {
    ScriptedSite script{{{1, 1}}};
    Random rng(11);
    for (int lanes : {3, 4}) {
        script.draws = 0;
        PickupSite site = script.Site(lanes);
        Pinata* p = PickupSpawner::PlacePinata(scene, site, {-7, 0, 0}, rng, kPinata);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(script.draws, 1u);  // one spawn position drawn, unused
        Vector3 pos = p->transform().position();
        // The x comes from furthestSpawnPos, which returns (7, 3) here. The height is drawn
        // between 5.5 and 7.5 instead of using the 3.
        EXPECT_EQ(pos.x, 7.0f);
        EXPECT_GE(pos.y, 5.5f);
        EXPECT_LE(pos.y, 7.5f);
        EXPECT_EQ(pos.z, (lanes / 2) * -2.0f);  // lane 1 of 3, lane 2 of 4
        EXPECT_EQ(p->startingPos, pos);
        scene.Destroy(p->gameObject());
    }

    Pinata* p = PickupSpawner::PlacePinata(scene, script.Site(3), {}, rng, kPinata);
    Frames(20);
    float t = Time::time();
    // The height is worked out from startingPos and the current time, not added to frame by frame,
    // so the bobbing can't drift.
    EXPECT_NEAR(p->transform().position().y, p->startingPos.y + std::sin(t * 3) * 0.1f, 1e-4f);
}

TEST_F(PickupTest, CatchingThePinataCountsOnceAndLeavesItPending) {
    ScriptedSite script{{{0, 0}}};
    Random rng(5);
    Pinata* p = PickupSpawner::PlacePinata(scene, script.Site(3), {}, rng, kPinata);
    p->OnTriggerEnter3D(Contact(RunLayers::kPickupLayer));  // not the skater
    EXPECT_FALSE(fx.pinataPending);

    p->OnTriggerEnter3D(Contact(RunLayers::kPlayerLayer));
    p->OnTriggerEnter3D(Contact(RunLayers::kRagdollLayer));
    EXPECT_EQ(fx.pinataCount, 1);
    EXPECT_EQ(fx.notifications, 1);
    EXPECT_TRUE(fx.pinataPending);
    EXPECT_EQ(fx.challenges, (std::vector<std::pair<int, int>>{{5, 1}}));
    ASSERT_EQ(fx.sounds.size(), 1u);
    EXPECT_EQ(fx.sounds[0], (std::pair<std::string, float>{"sfx_pinata_hit_3rd", 1.0f}));
    // The model disappears on the catch itself, while the object stays on a little longer and is
    // off two frames later.
    EXPECT_FALSE(p->model->activeSelf());
    EXPECT_TRUE(p->gameObject()->activeSelf());
    Frames(2);
    EXPECT_FALSE(p->gameObject()->activeSelf());

    // A second pinata while the first prize is still owed pays nothing.
    Pinata* again = PickupSpawner::PlacePinata(scene, script.Site(3), {}, rng, kPinata);
    // The pending flag from the first catch is still set, so this contact changes nothing and the
    // pinata remains visible.
    again->OnTriggerEnter3D(Contact(RunLayers::kPlayerLayer));
    EXPECT_EQ(fx.pinataCount, 1);
    EXPECT_TRUE(fx.pinataPending);
    EXPECT_TRUE(again->model->activeSelf());
}

TEST_F(PickupTest, ShippedTemplatesGiveAGoldCoinAndAPinataOnThePickupLayer) {
    // The component types must be registered before the shipped templates are built. Create
    // without a name then uses the shipped coin.
    RegisterRunTemplateTypes();
    RegisterPhysics3DComponents();
    RegisterPickupTemplateTypes();
    pool.Create(scene);
    for (auto& slot : pool.pickups()) ASSERT_TRUE(slot);
    Pickup* coin = pool.pickups()[0].get();
    EXPECT_EQ(coin->gameObject()->layer(), RunLayers::kPickupLayer);
    auto* trigger = coin->gameObject()->GetComponent<TriggerVolume3D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->layerMask(), RunLayers::PlayerMask());
    ASSERT_TRUE(coin->model);
    auto* mesh = coin->model->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    Color gold = mesh->sharedMaterial->color;
    EXPECT_GT(gold.r, 0.9f);
    EXPECT_GT(gold.g, 0.6f);
    EXPECT_LT(gold.b, 0.3f);
    ASSERT_TRUE(coin->particle);

    ScriptedSite script{{{0, 0}}};
    Random rng(1);
    Pinata* p = PickupSpawner::PlacePinata(scene, script.Site(3), {}, rng);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject()->layer(), RunLayers::kPickupLayer);
    EXPECT_TRUE(p->model);
    // These are the values that the bobbing test above has written into its formula.
    EXPECT_EQ(p->speed, 3.0f);
    EXPECT_NEAR(p->amplitude, 0.1f, 1e-6f);
}

TEST(PickupBoardTest, ARidingBoardSpawnsCoinsInTheRampsBoxesOnOtherLanes) {
    boardtest::Rig rig(3);
    Templates::Register(kCoin, BuildCoin);
    PickupPool pool;
    pool.Create(*rig.scene, kCoin);
    Random rng(99);
    // Before the drop-in the spawner reports Waiting and puts no coin out.
    EXPECT_EQ(PickupSpawner::SpawnCoin(*rig.board, 0.5f, pool, rng), PickupSpawner::Result::Waiting);
    rig.DropIn();
    // The skater may change lane on the way: each coin is checked against
    // the lane ridden when it appeared.
    int spawned = 0;
    for (int i = 0; i < 240; ++i) {
        std::vector<bool> before;
        // The flags are copied before the spawn so that the new coin can be told apart from those
        // already out. Older coins are skipped below, since the skater may since have moved onto
        // their lane.
        for (auto& p : pool.pickups()) before.push_back(p->active);
        int lane = rig.board->activeLane;
        if (PickupSpawner::SpawnCoin(*rig.board, 0.5f, pool, rng) == PickupSpawner::Result::Spawned) {
            ++spawned;
            for (size_t k = 0; k < before.size(); ++k) {
                Pickup* p = pool.pickups()[k].get();
                if (before[k] || !p->active) continue;
                EXPECT_NE(p->lane, lane);
                Vector3 at = p->transform().position();
                EXPECT_GE(at.x, -3.0f);
                EXPECT_LE(at.x, 3.0f);
                EXPECT_GE(at.y, 3.0f);
                EXPECT_LE(at.y, 6.0f);
                // This ramp's lanes are 2.2 apart in z, so lane 2 lies at 4.4. A lane index that
                // the ramp doesn't have gives depth 0.
                EXPECT_NEAR(at.z, 2.2f * p->lane, 1e-5f);
            }
        }
        rig.Frames(1);
    }
    EXPECT_GE(spawned, 5);

    // The site of the ramp alone.
    PickupSite site = PickupSite::Of(*rig.ramp, rng);
    EXPECT_EQ(site.laneCount, 3);
    EXPECT_NEAR(site.laneDepth(2), 4.4f, 1e-5f);
    EXPECT_EQ(site.laneDepth(7), 0.0f);
    // The skater is at the left, and the answer (0, 4.5) is the middle of the box checked above: x
    // from -3 to 3 and y from 3 to 6.
    Vector2 far = site.furthestSpawnPos({-6, 2.5f, 0});
    EXPECT_NEAR(far.x, 0.0f, 1e-5f);
    EXPECT_NEAR(far.y, 4.5f, 1e-5f);
}
