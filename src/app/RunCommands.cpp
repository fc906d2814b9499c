#include "app/RunCommands.h"

#include <charconv>
#include <set>
#include <string>

#include "app/Driver.h"
#include "content/Data.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/GameDump.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Board.h"
#include "run/MainCamera.h"
#include "run/Ramp.h"
#include "run/SoundManager.h"
#include "run/UIDebug.h"

using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {
namespace {

// A player that only drops in: whenever the skater stands waiting in a run it
// taps a free spot of the screen. Tricks come later.
class RunAutopilot : public engine::Component {
public:
    engine::Ref<Board> board;
    bool on = false;
    int taps = 0;
    int buttonPresses = 0;
    // What the ride did while on: take-offs by wall, lane changes, lanes seen.
    int takeOffsLeft = 0, takeOffsRight = 0, laneChanges = 0;
    std::set<int> lanesVisited;

    bool AllLanesVisited() const {
        const Board* b = board.get();
        return b && static_cast<int>(lanesVisited.size()) >= b->laneCount;
    }

    void Update() override {
        Board* b = board.get();
        if (on && b) Watch(*b);
        if (releasePending_) {
            engine::Input::InjectPointerUp();
            releasePending_ = false;
            return;
        }
        if (buttonHeld_) {
            if (b) b->Trick(1, false);
            buttonHeld_ = false;
            return;
        }
        if (!on || !b || !b->waiting || b->dropInRunning || b->GameStateNow() != Board::kStateGame) return;
        engine::Vector2 p;
        if (FreeSpot(*b, p)) {
            engine::Input::InjectPointerDown(p.x, p.y);
            releasePending_ = true;
            ++taps;
        } else {
            // The run screen covers the screen (its tutorial page): the basic
            // trick button drops in too.
            b->Trick(1, true);
            buttonHeld_ = true;
            ++buttonPresses;
        }
    }

private:
    void Watch(const Board& b) {
        if (b.waiting) {
            seenTakeOffs_ = b.takeOffCount;
            seenLane_ = b.activeLane;
            lanesVisited.insert(b.activeLane);
            return;
        }
        if (b.takeOffCount != seenTakeOffs_) {
            (b.BodyPosition().x < 0 ? takeOffsLeft : takeOffsRight)++;
            seenTakeOffs_ = b.takeOffCount;
        }
        if (b.activeLane != seenLane_) {
            ++laneChanges;
            seenLane_ = b.activeLane;
        }
        lanesVisited.insert(b.activeLane);
    }
    int seenTakeOffs_ = 0, seenLane_ = -1;

    static bool FreeSpot(Board& b, engine::Vector2& out) {
        float w = static_cast<float>(engine::Screen::width()),
              h = static_cast<float>(engine::Screen::height());
        if (w <= 0 || h <= 0) w = 800, h = 600;
        for (float fy : {0.5f, 0.75f, 0.25f})
            for (float fx : {0.5f, 0.25f, 0.75f}) {
                engine::Vector2 p(w * fx, h * fy);
                if (!b.hooks.pointerOverUI || !b.hooks.pointerOverUI(p)) {
                    out = p;
                    return true;
                }
            }
        return false;
    }
    bool releasePending_ = false;
    bool buttonHeld_ = false;
};

// The top-speed table of the board skill: 15 + 0.5 per level, index 0..14,
// with the board's location boost on its own location.
float MaxSpeed(const content::Board& board, int locationId) {
    int index = board.height + (board.exclusive_location_id == locationId ? board.location_height_boost : 0);
    index = index < 0 ? 0 : (index > 14 ? 14 : index);
    return 15.0f + 0.5f * static_cast<float>(index);
}

void Wire(Board& board, GameState& game) {
    engine::Ref<GameState> ref(&game);
    board.hooks.tuning = &game;
    board.hooks.gameState = [] { return static_cast<int>(GameState::currentGameState); };
    board.hooks.soundOn = [ref] { return !ref || ref->soundOn; };
    SoundManager::ConnectBoard(board.hooks);
    board.hooks.pointerOverUI = [](engine::Vector2 p) {
        return engine::UiSystem::Instance().IsPointerOverUI(p);
    };
    board.hooks.selection = [ref] {
        BoardSelection s;
        const GameState* g = ref.get();
        if (!g || !g->data) return s;
        const content::Data& d = *g->data;
        if (const auto* c = d.GetCharacter(d.selectedCharacterId)) {
            s.characterId = c->id;
            s.characterPrefab = c->prefab_name;
        }
        if (const auto* b = d.GetBoard(d.selectedBoardId)) {
            s.boardPrefab = b->prefab_name;
            s.basePitch = b->basePitch;
            s.maxSpeed = MaxSpeed(*b, d.selectedLocationId);
        }
        if (const auto* l = d.GetLocation(d.selectedLocationId)) s.locationIapId = l->iap_id;
        return s;
    };
}

void PlaceOnRamp(Board& board, engine::GameObject* rampObject) {
    Ramp* ramp = rampObject ? rampObject->GetComponentInChildren<Ramp>(true) : nullptr;
    if (!ramp) return;
    board.ramp = ramp;
    board.Reset();
}

int TrickId(const std::string& word) {
    int id = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (ec != std::errc() || p != word.data() + word.size() || id < 1 || id > 12)
        throw ScriptError{"not a trick id (1 to 12): '" + word + "'"};
    return id;
}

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
    engine::Vector2 p = b.BodyPosition(), v = b.BodyVelocity();
    body.Set("x", Number(p.x));
    body.Set("y", Number(p.y));
    body.Set("vx", Number(v.x));
    body.Set("vy", Number(v.y));
    body.Set("simulated", JsonValue(b.body && b.body->simulated()));
    o.Set("body", JsonValue(std::move(body)));
    if (b.model) {
        JsonObject model;
        engine::Vector3 m = b.model->transform().position();
        model.Set("x", Number(m.x));
        model.Set("y", Number(m.y));
        model.Set("z", Number(m.z));
        o.Set("model", JsonValue(std::move(model)));
    }
    JsonObject ap;
    ap.Set("on", JsonValue(pilot && pilot->on));
    if (pilot) {
        ap.Set("taps", JsonValue(pilot->taps));
        ap.Set("buttonPresses", JsonValue(pilot->buttonPresses));
        ap.Set("takeOffsLeft", JsonValue(pilot->takeOffsLeft));
        ap.Set("takeOffsRight", JsonValue(pilot->takeOffsRight));
        ap.Set("laneChanges", JsonValue(pilot->laneChanges));
        ap.Set("lanesVisited", JsonValue(static_cast<int>(pilot->lanesVisited.size())));
        ap.Set("allLanesVisited", JsonValue(pilot->AllLanesVisited()));
    }
    o.Set("autopilot", JsonValue(std::move(ap)));
    return JsonValue(std::move(o));
}

}  // namespace

Board* AddRun(engine::Scene& scene, GameState* game, Driver* driver) {
    Board* board = scene.FindObjectOfType<Board>(true);
    if (!board) board = Board::CreateRig(scene);
    engine::Ref<Board> boardRef(board);
    if (game) {
        Wire(*board, *game);
        auto previous = game->hooks.placeRamp;
        game->hooks.placeRamp = [boardRef, previous](engine::GameObject* ramp) {
            if (previous) previous(ramp);
            if (auto* b = boardRef.get()) PlaceOnRamp(*b, ramp);
        };
        // The controller built the selected location before the board existed.
        if (game->data)
            if (const auto* loc = game->data->GetLocation(game->data->selectedLocationId))
                if (loc->id >= 0 && static_cast<size_t>(loc->id) < game->ramps.size())
                    PlaceOnRamp(*board, game->ramps[static_cast<size_t>(loc->id)].get());
        if (game->gameUI) {
            auto previousReset = game->gameUI->hooks.resetBoard;
            game->gameUI->hooks.resetBoard = [boardRef, previousReset] {
                if (previousReset) previousReset();
                if (auto* b = boardRef.get()) b->Reset();
            };
        }
        if (auto* panel = scene.FindObjectOfType<UIDebug>(true)) {
            auto previousClose = panel->hooks.close;
            panel->hooks.close = [boardRef, previousClose] {
                if (previousClose) previousClose();
                if (auto* b = boardRef.get()) {
                    b->Reset();
                    if (b->anim) b->anim->SetTrigger("startGame");
                }
            };
        }
    }
    if (auto* camera = scene.FindObjectOfType<MainCamera>(true)) {
        camera->readRun = [boardRef](MainCamera::RunView& view) {
            const Board* b = boardRef.get();
            return b && MainCamera::ViewOf(*b, view);
        };
    }
    if (!driver) return board;

    auto* pilot = scene.CreateObject("RunAutopilot")->AddComponent<RunAutopilot>();
    pilot->board = board;
    engine::Ref<RunAutopilot> pilotRef(pilot);
    engine::Ref<GameState> gameRef(game);

    driver->AddCommand("goto", [gameRef](const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScriptError{"expected: goto STATE"};
        gameState state;
        if (!GameStateFromName(a[0], state)) throw ScriptError{"unknown state '" + a[0] + "'"};
        GameState* g = gameRef.get();
        if (!g || !g->gameUI) throw ScriptError{"no screen manager in this scene"};
        g->gameUI->ChangeState(state);
    });
    driver->AddCommand("trick", [boardRef](const std::vector<std::string>& a) {
        if (a.size() != 2 || (a[1] != "down" && a[1] != "up"))
            throw ScriptError{"expected: trick ID down|up"};
        int id = TrickId(a[0]);
        Board* b = boardRef.get();
        if (!b) throw ScriptError{"no board in this scene"};
        b->Trick(id, a[1] == "down");
    });
    driver->AddCommand("autopilot", [pilotRef](const std::vector<std::string>& a) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) throw ScriptError{"expected: autopilot on|off"};
        if (auto* p = pilotRef.get()) p->on = a[0] == "on";
    });
    driver->AddBranch("board", [boardRef, pilotRef] {
        const Board* b = boardRef.get();
        return b ? DumpBoard(*b, pilotRef.get()) : JsonValue();
    });
    return board;
}

}  // namespace app
