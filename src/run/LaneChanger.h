#pragma once
// When the skater changes lane, by the scheme in zMechanics:
//   0 never; 1 at a clean landing by the landing direction; 2, 3, 4 by a
//   vertical drag in the air, on the ramp, anywhere; 5 at a clean landing in
//   a random direction; 6 and 7 on every jump that clears the coping edge,
//   bouncing at the outer lanes (7 keeps the yaw direction fixed).
// The logical change (activeLane, which the model's depth follows) and the
// switch of the ramp's collision profile are apart: schemes 6 and 7 wait for
// the skater to rise above the ramp's lane-change height before switching.
// Everything here works on the board controller's own fields.
#include "engine/core/Math.h"
#include "engine/core/Random.h"

class Board;

class LaneChanger {
public:
    // laneSwapArea codes of the lane zones.
    static constexpr int kNone = 0, kBack = 1, kForward = 2, kStay = 3;

    // The code a zone layer sets (0 for any other layer).
    static int ZoneCode(const Board& board, int layer);
    // Schemes 6, 7 and the grind's hop: may a change in direction d happen here?
    static bool ZoneAllows(int laneSwapArea, int d) {
        return laneSwapArea == kNone || (laneSwapArea == kForward && d == -1) ||
               (laneSwapArea == kBack && d == +1);
    }
    // Which schemes a drag may change lane in, in the air or on the ramp.
    static bool DragAllowed(int scheme, bool onRamp) {
        return onRamp ? (scheme == 3 || scheme == 4) : (scheme == 2 || scheme == 4);
    }

    // Immediate change (schemes 1 to 5): clamp, record the time, switch the profile.
    static void ChangeTo(Board& board, int lane);
    // Schemes 2 to 4, every frame the pointer is held.
    static void Drag(Board& board, engine::Vector2 pointer);
    // Schemes 1 and 5, at each judged clean landing.
    static void AtCleanLanding(Board& board, float landingDirection) {
        AtCleanLanding(board, landingDirection, engine::Random::Global());
    }
    static void AtCleanLanding(Board& board, float landingDirection, engine::Random& random);
    // The zone-ruled change of schemes 6 and 7 and of the grind's hop; true
    // when the lane changed.
    static bool AutoChange(Board& board);
    // Schemes 6 and 7, step 16 of the board's frame.
    static void PerFrame(Board& board);

    // The skater's trigger collider entering or leaving a zone on that layer.
    static void ZoneEnter(Board& board, int layer);
    static void ZoneExit(Board& board, int layer);
};
