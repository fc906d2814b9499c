#pragma once
// A self-contained 3D scene for checking the renderer by eye and measuring
// it: a capped half-pipe, a capsule figure on a board riding it back and
// forth with a trail ribbon and sparks, a light and a camera. Used by the
// render demo and the frame benchmark.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class GameObject;
class ParticleEmitter;
class RibbonRenderer;

struct TestSceneOptions {
    float sparkRate = 60;    // particles per second at the board
    float fountainRate = 0;  // a second emitter beside the ramp (the benchmark's load)
    float fountainLifetime = 1.5f;
    bool animate = true;  // the figure rides; else it stands on the flat
};

struct TestScene {
    GameObject* camera = nullptr;
    GameObject* rider = nullptr;
    ParticleEmitter* sparks = nullptr;
    ParticleEmitter* fountain = nullptr;
    RibbonRenderer* trail = nullptr;
};

// A half-pipe cross-section left to right: deck, quarter-circle wall, flat,
// wall, deck. The walls are quarter circles of `radius`.
std::vector<Vector2> HalfPipeProfile(float radius, float flat, float deck, int segmentsPerWall);

TestScene BuildRenderTestScene(Scene& scene, const TestSceneOptions& options = {});

}  // namespace engine
