#pragma once
// A player for soak runs, benchmarks and balance checks. In the air it holds
// tricks (a few kinds, sometimes two in a jump) and lets go when the coast it
// predicts brings the board back to a riding stance by the touch-down; on the
// way up a wall it now and then hand-plants or grinds. It errs only by chance
// (a late release, at mistakeRate per jump) or when told to crash. All its
// draws come from its own seeded source, so a ride repeats for a seed.
//
// It presses the board's trick buttons and lifts the finger like a player
// (pointer down at a press, up at the release); dropping in and the screens
// between runs are the caller's.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

class Board;

class Autopilot {
public:
    explicit Autopilot(uint64_t seed = 1) : rng_(seed) {}
    void Seed(uint64_t seed) { rng_.Seed(seed); }

    float mistakeRate = 0.02f;        // jumps released too late on purpose
    float edgeTrickChance = 0.15f;    // wall approaches that end in a hand plant or grind
    float comboChance = 0.35f;        // jumps with a second trick
    engine::Vector2 pointer{20, 20};  // where the finger touches (a trick button)

    // The next chance to crash is taken: a hand plant far from the coping.
    void RequestCrash() { crashRequested_ = true; }
    bool crashRequested() const { return crashRequested_; }

    // Counters of what it did.
    int tricksStarted = 0, combos = 0, handPlants = 0, grinds = 0, lateReleases = 0;

    // One frame's decisions, before the board's own frame.
    void Update(Board& board);
    // A spin pressed at once in the air (what a waiting tutorial page asks
    // for); false when none can start now.
    bool PressNow(Board& board);

    // What the board's angles would be at the touch-down if the held trick
    // were released now (or kept coasting, with nothing held).
    struct Prediction {
        float timeToLand = 0;
        float angleY = 0, angleX = 0;
        bool aligned = false;  // both within the landing tolerance, with a margin
        float error = 0;       // the larger of the two errors, degrees
    };
    static Prediction Predict(const Board& board, bool releaseNow, float margin, float landY);
    // Seconds until the body falls back to height y, from its motion now.
    static float TimeToHeight(const Board& board, float y);

private:
    void InAir(Board& board);
    void OnRamp(Board& board);
    void Press(Board& board, int id);
    void Release(Board& board);

    engine::Random rng_;
    bool crashRequested_ = false;
    bool wasOnRamp_ = true;
    float takeOffY_ = 0;
    int jumpTricks_ = 0;     // tricks started this jump
    int plannedTricks_ = 0;  // tricks planned for this jump
    int halfTurnsWanted_ = 1;
    bool lateThisJump_ = false;
    float startAngle_ = 0;
    bool edgeDecided_ = false;  // for this wall approach
    bool edgeWanted_ = false;
    int heldId_ = 0;
    bool handsOff_ = false;  // someone else pressed a trick: sit out this jump
};
