/*
 * Checks the particle emitter and the trailing ribbon, mostly by stepping them by hand with chosen
 * times so that counts, ages and vertices can be worked out exactly. Emitters are set up first,
 * then started with Play and advanced by Simulate; ribbons take timed sections, drop old ones and
 * build a strip from the rest. A few steps go through Scene::Frame instead, to show that both also
 * follow the scene's clock.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RibbonRenderer.h"

using namespace engine;

namespace {

// Lifetime, speed and direction are given a spread so that the seed has something to decide; with
// fixed values, different seeds could look alike. The emitter is returned unstarted, and the
// caller must call Play.
ParticleEmitter* MakeEmitter(Scene& scene, uint64_t seed) {
    auto* e = scene.CreateObject("fx")->AddComponent<ParticleEmitter>();
    e->SetSeed(seed);
    e->emissionRate = 50;
    e->lifetime = {0.5f, 1.0f};
    e->speed = {1, 3};
    e->spreadAngle = 40;
    e->gravityModifier = 1;
    return e;
}

}  // namespace

TEST(ParticleEmitter, SameSeedSameParticlesOtherSeedOthers) {
    Scene scene;
    auto* a = MakeEmitter(scene, 7);
    auto* b = MakeEmitter(scene, 7);
    auto* c = MakeEmitter(scene, 8);
    for (auto* e : {a, b, c}) e->Play();
    for (int i = 0; i < 30; ++i)
        for (auto* e : {a, b, c}) e->Simulate(1.0f / 60);
    // Half a second at 50 per second gives about 25 births and no life is shorter than 0.5 s. This
    // check keeps the comparison loop from passing on an empty list.
    ASSERT_GT(a->particleCount(), 10u);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    bool differs = a->particleCount() != c->particleCount();
    for (size_t i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        EXPECT_EQ(a->particles()[i].lifetime, b->particles()[i].lifetime);
        // The other seed may leave fewer particles, so the index is checked first. One differing
        // position is enough.
        if (i < c->particleCount() && !(a->particles()[i].position == c->particles()[i].position))
            differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(ParticleEmitter, RateLifetimeGravityAndFade) {
    Scene scene;
    auto* e = scene.CreateObject("fx")->AddComponent<ParticleEmitter>();
    e->emissionRate = 10;
    e->lifetime = 1.0f;
    e->speed = 0.0f;
    e->gravityModifier = 1;
    e->colorOverLife = {Color::white(), Color::white().WithAlpha(0)};
    e->endSizeScale = 0;
    e->Play();
    for (int i = 0; i < 5; ++i) e->Simulate(0.1f);
    EXPECT_EQ(e->particleCount(), 5u);  // 10 per second for half a second
    // The list runs from oldest to newest. The reference is used only until the next Simulate,
    // which may change the list.
    const Particle& oldest = e->particles().front();
    EXPECT_NEAR(oldest.color.a, 0.6f, 1e-4f);  // 0.4 s old of 1 s
    // Size shrinks in step with alpha: at 0.4 of its life, 0.6 of the 0.1 start size is left.
    EXPECT_NEAR(oldest.size, 0.06f, 1e-4f);
    EXPECT_LT(oldest.position.y, -0.1f);  // fell from the origin
    // Steady state: births and deaths balance at rate × lifetime.
    for (int i = 0; i < 50; ++i) e->Simulate(0.1f);
    // The margin of one allows for rounding, as a birth and a death fall due on the same 0.1 s
    // step.
    EXPECT_NEAR(static_cast<float>(e->particleCount()), 10.0f, 1.0f);
    for (const auto& p : e->particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST(ParticleEmitter, StopLetsParticlesDieAndBurstsRespectTheCap) {
    Scene scene;
    auto* e = scene.CreateObject("fx")->AddComponent<ParticleEmitter>();
    e->emissionRate = 100;
    e->lifetime = 0.5f;
    e->Play();
    e->Simulate(0.2f);
    ASSERT_TRUE(e->isPlaying());
    size_t live = e->particleCount();
    ASSERT_GT(live, 0u);
    e->Stop();
    EXPECT_FALSE(e->isPlaying());
    // Between Stop and the death of the last particle the emitter is neither playing nor stopped,
    // so the two queries are not opposites.
    EXPECT_FALSE(e->isStopped());  // still fading out
    e->Simulate(0.1f);
    EXPECT_LE(e->particleCount(), live);
    // 0.1 + 0.5 s since Stop exceeds the 0.5 s lifetime, so even the youngest particle is gone.
    e->Simulate(0.5f);
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_TRUE(e->isStopped());

    e->maxParticles = 20;
    e->burstOnPlay = 50;
    e->Play();
    // The burst happens inside Play, with no Simulate needed, and is cut from 50 to the cap of 20.
    EXPECT_EQ(e->particleCount(), 20u);
    // Passing true removes live particles at once instead of letting them fade.
    e->Stop(true);
    EXPECT_EQ(e->particleCount(), 0u);
}

TEST(ParticleEmitter, OneShotStopsAfterItsDurationAndTimeScaleZeroFreezes) {
    Scene scene;
    auto* e = scene.CreateObject("fx")->AddComponent<ParticleEmitter>();
    e->looping = false;
    e->duration = 0.25f;
    e->emissionRate = 40;
    e->lifetime = 5.0f;
    e->Play();
    for (int i = 0; i < 10; ++i) e->Simulate(0.1f);
    EXPECT_FALSE(e->isPlaying());
    // The duration ends halfway through the third step, and only that half emits: 4 + 4 + 2 = 10.
    // The 5 s lifetime keeps them all alive.
    EXPECT_EQ(e->particleCount(), 10u);  // 40 per second for 0.25 s

    // Driven by the scene: no game time, no motion.
    scene.time().timeScale = 0;
    auto before = e->particles().front().age;
    scene.Frame(0.1);
    EXPECT_EQ(e->particles().front().age, before);
    scene.time().timeScale = 1;
    scene.Frame(0.1);
    EXPECT_NEAR(e->particles().front().age, before + 0.1f, 1e-5f);
}

TEST(RibbonRenderer, StripFromSectionsAndExpiry) {
    Scene scene;
    auto* r = scene.CreateObject("trail")->AddComponent<RibbonRenderer>();
    r->time = 1;
    r->startWidth = r->endWidth = 0.2f;
    r->startColor = Color::white();
    r->endColor = Color::white().WithAlpha(0);
    r->BuildMesh(0);
    EXPECT_TRUE(r->mesh()->vertices.empty());
    r->AddPoint({0, 0, 0}, Vector3::up(), 0.0);
    r->BuildMesh(0);
    EXPECT_TRUE(r->mesh()->vertices.empty());  // one section draws nothing
    r->AddPoint({1, 0, 0}, Vector3::up(), 0.25);
    r->AddPoint({2, 0, 0}, Vector3::up(), 0.5);
    // The version is read before building, so that a rise shows the mesh was rebuilt.
    uint64_t v0 = r->mesh()->version();
    r->BuildMesh(0.5);
    EXPECT_GT(r->mesh()->version(), v0);

    const Mesh& m = *r->mesh();
    ASSERT_EQ(m.vertices.size(), 6u);
    // Each section gives two vertices, and each neighbouring pair of sections a quad of two
    // triangles: three sections make 6 vertices and 4 triangles.
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
    // Newest first, spread across the up direction.
    EXPECT_EQ(m.vertices[0], Vector3(2, -0.1f, 0));
    EXPECT_EQ(m.vertices[1], Vector3(2, 0.1f, 0));
    EXPECT_EQ(m.uv[0], Vector2(0, 0));
    // The first coordinate is age over the ribbon's time, not distance: the section of t = 0.25 is
    // 0.25 s old at 0.5. The second picks the edge.
    EXPECT_EQ(m.uv[3], Vector2(0.25f, 1));
    EXPECT_NEAR(m.colors[4].a, 0.5f, 1e-6f);  // the oldest is half its life old

    // The ages are now 1.1, 0.85 and 0.6 s against a limit of 1, so only the first goes. The
    // oldest section left is at the back.
    r->Expire(1.1);
    ASSERT_EQ(r->sections().size(), 2u);  // the section of t = 0 is gone
    EXPECT_EQ(r->sections().back().point, Vector3(1, 0, 0));
    r->Expire(2.0);
    EXPECT_TRUE(r->sections().empty());
}

TEST(RibbonRenderer, AutoSampleFollowsTheTransformWithMinimumSpacing) {
    Scene scene;
    auto* obj = scene.CreateObject("board");
    auto* r = obj->AddComponent<RibbonRenderer>();
    r->autoSample = true;
    r->minDistance = 0.1f;
    r->time = 0.5f;
    for (int i = 0; i < 10; ++i) {
        obj->transform().setPosition({i * 0.06f, 0, 0});  // a new section every other frame
        scene.Frame(0.02);
    }
    // Sections fall at x = 0, 0.12, 0.24, 0.36 and 0.48. The run lasts 0.2 s, so none has expired.
    EXPECT_EQ(r->sections().size(), 5u);
    EXPECT_GE(r->mesh()->vertices.size(), 8u);
    // Standing still: the old sections expire, leaving one at the standing point.
    for (int i = 0; i < 40; ++i) scene.Frame(0.02);
    ASSERT_EQ(r->sections().size(), 1u);
    // The object stopped at 0.54, only 0.06 past the last section and under minDistance, yet the
    // remaining section must sit there. Spacing alone therefore cannot decide where it goes.
    EXPECT_EQ(r->sections().front().point, obj->transform().position());
    EXPECT_TRUE(r->mesh()->vertices.empty());
    r->Reset();
    EXPECT_TRUE(r->sections().empty());
}
