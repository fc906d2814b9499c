#pragma once
// Shared scene set-up for the 2D physics tests: named layers, a half-pipe
// profile and a step helper that goes through the scene's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/TriggerListener2D.h"

namespace physics2d_test {

using namespace engine;

enum : int { kRamp = 8, kSkater = 9, kLaneBack = 10, kLaneForward = 11, kLaneStay = 12 };

// Flat bottom from -3 to 3 at y 0 and quarter-circle walls of radius 4 up to
// the copings at (-7, 4) and (7, 4): 60 points, left to right.
inline std::vector<Vector2> HalfPipe(int points = 60) {
    std::vector<Vector2> out;
    int wall = (points - 2) / 2;
    for (int i = 0; i < wall; ++i) {
        float a = Mathf::PI * (1.0f + 0.5f * static_cast<float>(i) / static_cast<float>(wall - 1));
        out.push_back({-3 + 4 * std::cos(a), 4 + 4 * std::sin(a)});
    }
    for (int i = 0; i < wall; ++i) {
        float a = Mathf::PI * (1.5f + 0.5f * static_cast<float>(i) / static_cast<float>(wall - 1));
        out.push_back({3 + 4 * std::cos(a), 4 + 4 * std::sin(a)});
    }
    while (static_cast<int>(out.size()) < points) out.push_back(out.back() + Vector2(0.5f, 0));
    return out;
}

// Records trigger callbacks as "enter LaneBack", "exit Ramp", ...; stays are counted.
struct Recorder : Component, TriggerListener2D {
    std::vector<std::string> log;
    std::map<std::string, int> stays;
    static std::string Name(Collider2D* c) { return Layers::LayerToName(c->layer()); }
    void OnTriggerEnter2D(Collider2D* other) override { log.push_back("enter " + Name(other)); }
    void OnTriggerStay2D(Collider2D* other) override { ++stays[Name(other)]; }
    void OnTriggerExit2D(Collider2D* other) override { log.push_back("exit " + Name(other)); }
};

struct Physics2DTest : ::testing::Test {
    Scene scene;

    void SetUp() override {
        Layers::SetName(kRamp, "Ramp");
        Layers::SetName(kSkater, "Skater");
        Layers::SetName(kLaneBack, "LaneBack");
        Layers::SetName(kLaneForward, "LaneForward");
        Layers::SetName(kLaneStay, "LaneStay");
    }
    void TearDown() override { Layers::ResetNames(); }

    Physics2DWorld& world() { return Physics2DWorld::Of(scene); }
    // One frame of exactly one fixed step each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(scene.time().fixedDeltaTime);
    }

    GameObject* Ramp(std::vector<Vector2> points, int layer = kRamp) {
        GameObject* o = scene.CreateObject("Ramp");
        o->setLayer(layer);
        o->AddComponent<EdgeCollider2D>()->setPoints(std::move(points));
        return o;
    }
    GameObject* Zone(const char* name, int layer, Vector2 centre, Vector2 size) {
        GameObject* o = scene.CreateObject(name);
        o->setLayer(layer);
        o->transform().setPosition(centre);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->setSize(size);
        box->setIsTrigger(true);
        return o;
    }
    // A dynamic circle with a trigger box on a child object, as the skater is built.
    GameObject* Skater(Vector2 at, float radius = 0.25f) {
        GameObject* o = scene.CreateObject("Skater");
        o->setLayer(kSkater);
        o->transform().setPosition({at.x, at.y, 2.5f});
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->setRadius(radius);
        GameObject* sensor = scene.CreateObject("Sensor", o);
        sensor->setLayer(kSkater);
        auto* box = sensor->AddComponent<BoxCollider2D>();
        box->setSize({0.4f, 0.4f});
        box->setIsTrigger(true);
        return o;
    }
};

}  // namespace physics2d_test
