#pragma once
// A small half-pipe and a skater rig in a bare scene, for the board and lane
// tests: flat bottom from -4 to 4, quarter pipes of radius 2.3 up to vertical
// walls with the coping at y = 2.3, decks outside, invisible walls above the
// copings. Lanes are 2.2 apart in depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "run/Board.h"
#include "run/RampBuilder.h"
#include "run/RampDescription.h"

namespace boardtest {

inline std::vector<engine::Vector2> Profile() {
    std::vector<engine::Vector2> pts;
    const float r = 2.3f, flat = 4.0f;
    pts.push_back({-flat - r - 3, r});
    // Left wall: centre (-flat, r); from angle 180 (the lip) to 270 (the bottom).
    for (int i = 0; i <= 16; ++i) {
        float a = engine::Mathf::PI * (1.0f + 0.5f * i / 16.0f);
        pts.push_back({-flat + r * std::cos(a), r + r * std::sin(a)});
    }
    // Right wall: centre (flat, r); from 270 to 360.
    for (int i = 0; i <= 16; ++i) {
        float a = engine::Mathf::PI * (1.5f + 0.5f * i / 16.0f);
        pts.push_back({flat + r * std::cos(a), r + r * std::sin(a)});
    }
    pts.push_back({flat + r + 3, r});
    return pts;
}

// Height of a left-to-right profile at x (the lowest where it runs upright);
// 1e9 outside it.
inline float HeightAt(const std::vector<engine::Vector2>& profile, float x) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        engine::Vector2 a = profile[i], b = profile[i + 1];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
        float y = b.x == a.x ? std::min(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        best = std::min(best, y);
    }
    return best;
}

inline RampDescription Description(int lanes, bool profileB = false) {
    RampDescription d;
    d.name = "TestPipe";
    d.laneChangeHeight = 2.9f;
    d.laneWidth = 2.2f;
    for (int i = 0; i < lanes; ++i) {
        RampLaneDesc lane;
        lane.depth = 2.2f * i;
        lane.profile = Profile();
        if (profileB && i == 0) {
            RampProfileDesc b;
            b.depth = 0.6f;
            b.points = Profile();
            for (auto& p : b.points) p.y -= 0.2f;
            lane.profileB = b;
        }
        lane.start = {-6.1f, 2.55f};
        lane.edges = {{-6.3f, 2.3f}, {6.3f, 2.3f}};
        lane.cameraBounds = {{{-9, -1}, {9, 8}}};
        lane.rampBounds = {{{-6.3f, 0}, {6.3f, 2.3f}}};
        d.lanes.push_back(lane);
    }
    d.spawnAreas = {{{-3, 3}, {3, 6}}};
    d.walls = {{{-6.3f, 2.3f}, {-6.3f, 40}}, {{6.3f, 2.3f}, {6.3f, 40}}};
    return d;
}

struct Rig {
    std::unique_ptr<engine::Scene> scene;
    Ramp* ramp = nullptr;
    Board* board = nullptr;
    TuningParameters tuning;

    // origin: where the ramp is built (its parent's position).
    explicit Rig(int lanes = 3, bool profileB = false, const RampDescription* custom = nullptr,
                 engine::Vector3 origin = {}) {
        engine::Input::Reset();
        scene = std::make_unique<engine::Scene>();
        engine::Input::Attach(*scene);
        engine::Physics2DWorld::Of(*scene).setGravity({0, -9.81f});
        RampBuildOptions options;
        options.meshes = false;
        engine::GameObject* parent = nullptr;
        if (origin != engine::Vector3()) {
            parent = scene->CreateObject("RampParent");
            parent->transform().setPosition(origin);
        }
        ramp = RampBuilder::Build(*scene, custom ? *custom : Description(lanes, profileB), parent, options);
        GameStates::current = gameState::Game;  // a run is up
        board = Board::CreateRig(*scene);
        board->hooks.tuning = &tuning;
        board->ramp = ramp;
        board->Reset();
    }
    ~Rig() {
        engine::Input::Detach();
        engine::Input::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(1.0 / 60.0);
    }
    void Tap(float x = 100, float y = 100) {
        engine::Input::InjectPointerDown(x, y);
        engine::Input::InjectPointerUp(x, y);
    }
    // Taps and runs until the drop-in has finished.
    void DropIn() {
        Tap();
        for (int i = 0; i < 120 && board->waiting; ++i) Frames(1);
    }
};

}  // namespace boardtest
