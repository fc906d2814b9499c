/*
 * Turns a Board and an optional RunAutopilot into one JSON tree that scripts can query. Values
 * that describe the moment sit at the top level, and the rest is grouped in nested objects, so a
 * dotted path such as record.score or body.vy reaches a single value. Nothing is changed on the
 * board or the pilot, and the tree is a snapshot built afresh by each call. Two sections depend on
 * what exists: the model appears only when the board has one, and the autopilot's counts only when
 * a pilot is given. Key names are what scripts refer to, so renaming one breaks their paths.
 */
#include "app/BoardDump.h"

#include <algorithm>
#include <vector>

#include "app/RunAutopilot.h"
#include "game/GameDump.h"
#include "run/Board.h"

using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {

// The board must exist, but pilot may be null. Most values are copied as they stand; a few are
// derived here, such as the edge distances, scoreInFifteens and the per-run statistics.
JsonValue DumpBoard(const Board& b, const RunAutopilot* pilot) {
    using game::Number;
    JsonObject o;
    o.Set("waiting", JsonValue(b.waiting));
    o.Set("dropInRunning", JsonValue(b.dropInRunning));
    o.Set("onRamp", JsonValue(b.onRamp));
    o.Set("crashed", JsonValue(b.crashed));
    o.Set("rotating", JsonValue(b.rotating));
    o.Set("sticking", JsonValue(b.sticking));
    o.Set("grinding", JsonValue(b.grinding));
    o.Set("boardSpeed", Number(b.boardSpeed));
    o.Set("boardSpeedMin", Number(b.boardSpeedMin));
    o.Set("boardSpeedMax", Number(b.boardSpeedMax));
    o.Set("angleY", Number(b.angleY));
    o.Set("angleX", Number(b.angleX));
    o.Set("boardAngle", Number(b.boardAngle));
    o.Set("currentJumpHeight", Number(b.currentJumpHeight));
    o.Set("highJump", JsonValue(b.highJump));
    o.Set("takeOffs", JsonValue(b.takeOffCount));
    o.Set("landings", JsonValue(b.landingCount));
    o.Set("heldTrick", JsonValue(b.currentTrickButtonHeld));
    o.Set("currentTrick", JsonValue(b.currentTrick));
    o.Set("jumpScore", Number(b.jumpScore));
    // The raw jumpScore above put through the board's own rounding, so a script can check the
    // rounded number without repeating the rule.
    o.Set("shownJumpScore", JsonValue(Board::RoundScore(b.jumpScore)));
    o.Set("jumpMultiplier", Number(b.jumpMultiplier));
    o.Set("landingMessage", JsonValue(b.landingMessage));
    o.Set("cleanLandings", JsonValue(b.cleanLandingCount));
    o.Set("crashReason", JsonValue(b.crashReason));
    o.Set("ignoreNextLanding", JsonValue(b.ignoreNextLanding));
    o.Set("trickHeldJumps", JsonValue(b.trickHeldJumpsCount));
    // False both when there is no pinata object and when it exists but is inactive.
    o.Set("pinataHung", JsonValue(b.pinata && b.pinata->activeSelf()));
    o.Set("pinataCaught", JsonValue(b.gPinataCaught));
    o.Set("doubledUp", JsonValue(b.gDoubledUp));

    JsonObject record;
    record.Set("score", JsonValue(b.score));
    record.Set("pickups", JsonValue(b.pickups));
    record.Set("jumpCount", JsonValue(b.jumpCount));
    record.Set("flipCount", JsonValue(b.flipCount));
    record.Set("maxHeight", Number(b.maxHeight));
    record.Set("longestStreak", JsonValue(b.longestStreak));
    record.Set("currentStreak", JsonValue(b.currentStreak));
    record.Set("playTime", Number(b.playTime));
    record.Set("totalPlayTime", Number(b.totalPlayTime));
    record.Set("saveMeCount", JsonValue(b.saveMeCount));
    record.Set("newBestScore", JsonValue(b.newBestScore));
    // Tells whether the score is a multiple of 15: 45 gives true, 50 leaves a remainder of 5 and
    // gives false, and a score of 0 also gives true.
    record.Set("scoreInFifteens", JsonValue(b.score % 15 == 0));
    o.Set("record", JsonValue(std::move(record)));

    JsonObject lanes;
    lanes.Set("laneCount", JsonValue(b.laneCount));
    lanes.Set("activeLane", JsonValue(b.activeLane));
    lanes.Set("previousLane", JsonValue(b.previousLane));
    lanes.Set("laneSwitched", JsonValue(b.laneSwitched));
    lanes.Set("laneSwitchedCollider", JsonValue(b.laneSwitchedCollider));
    lanes.Set("laneSwapArea", JsonValue(b.laneSwapArea));
    lanes.Set("laneChangeDirection", JsonValue(b.laneChangeDirection));
    lanes.Set("angleYdirection", JsonValue(b.angleYdirection));
    lanes.Set("jumpHeight", Number(b.jumpHeight));
    lanes.Set("jumpHeightBase", Number(b.jumpHeightBase));
    o.Set("lanes", JsonValue(std::move(lanes)));

    JsonObject body;
    // The position is kept in p because the edge distances below are measured from it too.
    engine::Vector2 p = b.BodyPosition(), v = b.BodyVelocity();
    body.Set("x", Number(p.x));
    body.Set("y", Number(p.y));
    body.Set("vx", Number(v.x));
    body.Set("vy", Number(v.y));
    // Reads false without a body, so false alone does not prove that a body exists.
    body.Set("simulated", JsonValue(b.body && b.body->simulated()));
    o.Set("body", JsonValue(std::move(body)));
    JsonObject edge;
    // Taken as a Vector2, so both distances are measured in two dimensions.
    engine::Vector2 e(b.closestEdgePos);
    edge.Set("distance", Number(engine::Vector2::Distance(e, p)));
    // Distance from the body to a point 0.2 units below the edge, not to the edge itself. With the
    // edge at (3, 5) and the body at (3, 4), distance is 1, but the point is (3, 4.8) and
    // plantDistance is 0.8.
    edge.Set("plantDistance", Number(engine::Vector2::Distance(e - engine::Vector2(0, 0.2f), p)));
    o.Set("edge", JsonValue(std::move(edge)));
    // The key is left out without a model instead of being filled with zeros, so a script asking
    // for model.x then gets an unknown path and not a false position.
    if (b.model) {
        JsonObject model;
        engine::Vector3 m = b.model->transform().position();
        model.Set("x", Number(m.x));
        model.Set("y", Number(m.y));
        model.Set("z", Number(m.z));
        o.Set("model", JsonValue(std::move(model)));
    }
    JsonObject ap;
    // Present even without a pilot, so a script can test autopilot.on at any time. The other keys
    // of this section exist only with a pilot.
    ap.Set("on", JsonValue(pilot && pilot->on));
    if (pilot) {
        ap.Set("taps", JsonValue(pilot->taps));
        ap.Set("buttonPresses", JsonValue(pilot->buttonPresses));
        ap.Set("takeOffsLeft", JsonValue(pilot->takeOffsLeft));
        ap.Set("takeOffsRight", JsonValue(pilot->takeOffsRight));
        ap.Set("laneChanges", JsonValue(pilot->laneChanges));
        ap.Set("lanesVisited", JsonValue(static_cast<int>(pilot->lanesVisited.size())));
        ap.Set("allLanesVisited", JsonValue(pilot->AllLanesVisited()));
        // The trick counts come from the inner Autopilot, while taps, lanes and runs are kept by
        // the RunAutopilot around it.
        const Autopilot& a = pilot->pilot;
        ap.Set("tricks", JsonValue(a.tricksStarted));
        ap.Set("combos", JsonValue(a.combos));
        ap.Set("handPlants", JsonValue(a.handPlants));
        ap.Set("grinds", JsonValue(a.grinds));
        ap.Set("lateReleases", JsonValue(a.lateReleases));
        ap.Set("runs", JsonValue(pilot->runs));
        JsonObject reasons;
        // One key per crash reason, with its count as the value, so a reason not recorded has no
        // key.
        for (const auto& [reason, n] : pilot->crashReasons) reasons.Set(reason, JsonValue(n));
        ap.Set("crashReasons", JsonValue(std::move(reasons)));
        // Reduces a list with one number per run to its smallest, largest and mean value. The list
        // 4, 10, 7 gives min 4, max 10 and mean 21 / 3 = 7; an empty list gives 0 for all three.
        // The o inside is a separate object from the outer one.
        auto stats = [](const std::vector<int>& v) {
            JsonObject o;
            // Wider than the elements, so the scores of many runs can be added without overflowing
            // an int.
            long long sum = 0;
            int lo = 0, hi = 0;
            for (size_t i = 0; i < v.size(); ++i) {
                sum += v[i];
                // The first element seeds both bounds. Compared with the initial 0 instead, the
                // minimum of positive scores would stay at 0.
                lo = i == 0 ? v[i] : std::min(lo, v[i]);
                hi = i == 0 ? v[i] : std::max(hi, v[i]);
            }
            o.Set("min", JsonValue(lo));
            o.Set("max", JsonValue(hi));
            // The empty case is caught first to avoid dividing by zero, and the cast to double
            // keeps the fraction.
            o.Set("mean",
                  game::Number(v.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(v.size())));
            return JsonValue(std::move(o));
        };
        ap.Set("score", stats(pilot->runScores));
        ap.Set("jumps", stats(pilot->runJumps));
        ap.Set("pickups", stats(pilot->runPickups));
        ap.Set("finishedRuns", JsonValue(static_cast<int>(pilot->finishedRuns.size())));
    }
    o.Set("autopilot", JsonValue(std::move(ap)));
    return JsonValue(std::move(o));
}

}  // namespace app
