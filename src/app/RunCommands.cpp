/*
 * Puts the board into a scene, connects it to sound, screens, camera and game state through hooks,
 * and with a driver adds the script commands and dump branches that work on it. The order matters:
 * the board is found or created first, and its handle is then captured by the lambdas. Those that
 * need the board, the game or the autopilot hold engine::Ref handles and look the object up when
 * called, so they can answer when it is gone. The autopilot exists only with a driver; its
 * commands steer it, and the branches report what it has recorded.
 */
#include "app/RunCommands.h"

#include <charconv>
#include <string>
#include <vector>

#include "app/BoardDump.h"
#include "app/Driver.h"
#include "app/RunAutopilot.h"
#include "content/Data.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"
#include "game/GameDump.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Board.h"
#include "run/MainCamera.h"
#include "run/Pickup.h"
#include "run/SoundManager.h"
#include "run/UIDebug.h"

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {
namespace {
// Accepts 1 and 12 and what lies between; 0, 13 and 7a throw, the last because the parser stops
// before the a.
int TrickId(const std::string& word) {
    int id = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (ec != std::errc() || p != word.data() + word.size() || id < 1 || id > 12)
        throw ScriptError{"not a trick id (1 to 12): '" + word + "'"};
    return id;
}

// The one sound manager of the scene, its clips from the audio service.
void AddSoundManager(engine::Scene& scene, GameState* game) {
    // A manager already in the scene is left as it is, with its clips and callbacks, so calling
    // again adds no second one.
    if (scene.FindObjectOfType<SoundManager>(true)) return;
    auto* sm = scene.CreateObject("SoundManager")->AddComponent<SoundManager>();
    // Without an audio system the manager is still created, only with no clips loaded here.
    if (auto* audio = engine::AudioSystem::Current()) sm->LoadClips(audio->clips());
    engine::Ref<GameState> ref(game);
    // A missing game counts as sound on, so a scene with only a board is not muted.
    sm->soundOn = [ref] { return !ref || ref->soundOn; };
    sm->selectedCharacter = [ref]() -> const content::Character* {
        // The selected id is read on every call, so a later change of character is followed.
        // Without a game or its data the answer is null.
        return ref && ref->data ? ref->data->GetCharacter(ref->data->selectedCharacterId) : nullptr;
    };
}

}  // namespace

Board* AddRun(engine::Scene& scene, GameState* game, Driver* driver) {
    AddSoundManager(scene, game);
    Board* board = scene.FindObjectOfType<Board>(true);
    if (!board) board = Board::CreateRig(scene);
    engine::Ref<Board> boardRef(board);
    SoundManager::ConnectBoard(board->hooks);
    board->hooks.pointerOverUI = [](engine::Vector2 p) {
        return engine::UiSystem::Instance().IsPointerOverUI(p);
    };
    board->hooks.developmentBuild = engine::Application::isDevelopmentBuild();
    // A scene without a game keeps the sound and pointer hooks set above but gets no game state,
    // pickup sounds or panel reset.
    if (game) {
        game->AttachBoard(*board);
        SoundManager::ConnectPickups(PickupHooks::Instance());
        if (auto* panel = scene.FindObjectOfType<UIDebug>(true)) {
            panel->hooks.close = [boardRef] {
                // The board is looked up when the panel closes, not when the hook is set; a board
                // without anim is reset but gets no trigger.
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
            // With the board gone this returns false before ViewOf runs, so view stays untouched.
            return b && MainCamera::ViewOf(*b, view);
        };
    }
    if (!driver) return board;

    // The component starts with on false, so adding it does not play until the autopilot command
    // switches it on.
    auto* pilot = scene.CreateObject("RunAutopilot")->AddComponent<RunAutopilot>();
    pilot->board = board;
    pilot->game = game;
    engine::Ref<RunAutopilot> pilotRef(pilot);
    engine::Ref<GameState> gameRef(game);

    driver->AddCommand("goto", [gameRef](const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScriptError{"expected: goto STATE"};
        gameState state;
        if (!GameStateFromName(a[0], state)) throw ScriptError{"unknown state '" + a[0] + "'"};
        GameState* g = gameRef.get();
        if (!g || !g->gameUI) throw ScriptError{"no screen manager in this scene"};
        const gameState from = GameState::currentGameState;
        // The language and about screens open from the settings, as a player reaches them.
        const bool viaSettings = (state == gameState::Language || state == gameState::Other) &&
                                 !GameUI::TransitionAllowed(from, state) &&
                                 GameUI::TransitionAllowed(from, gameState::Settings);
        // Two changes are asked for in one command: Settings here, then the wanted screen by the
        // shared call below. That happens only when the direct way is closed and the way to
        // Settings is open.
        if (viaSettings) g->gameUI->ChangeState(gameState::Settings);
        // Otherwise refused like a button's request; the log says why the screen stays.
        else if (from != state && !GameUI::TransitionAllowed(from, state))
            engine::Log::Warning("goto: no way from " + std::string(GameStateName(from)) + " to " + a[0]);
        // Also reached after the warning, so the screen manager still gets the request and has the
        // last word.
        g->gameUI->ChangeState(state);
    });
    driver->AddCommand("trick", [boardRef](const std::vector<std::string>& a) {
        if (a.size() != 2 || (a[1] != "down" && a[1] != "up"))
            throw ScriptError{"expected: trick ID down|up"};
        // The words are checked before the board is looked up, so a bad id is reported as such
        // even in a scene without a board.
        int id = TrickId(a[0]);
        Board* b = boardRef.get();
        if (!b) throw ScriptError{"no board in this scene"};
        const bool down = a[1] == "down";
        // The buttons' own handlers: the edge tricks and the basic trick's override.
        if (id == 6)
            b->HandPlant(down);
        else if (id == 8)
            b->Grind(down);
        else if (id == 1)
            b->FrontsideAir(down);
        else
            b->Trick(id, down);
    });
    driver->AddCommand("autopilot", [pilotRef](const std::vector<std::string>& a) {
        auto* p = pilotRef.get();
        // Handled first because it has two words, and the check further down accepts only one. For
        // example, mistakes 0.25 sets the rate to a quarter; 0 and 1 are both allowed. It does not
        // switch the autopilot on or off.
        if (a.size() == 2 && a[0] == "mistakes") {
            // The share of jumps it lets go too late.
            float rate = 0;
            auto [end, ec] = std::from_chars(a[1].data(), a[1].data() + a[1].size(), rate);
            if (ec != std::errc() || end != a[1].data() + a[1].size() || rate < 0 || rate > 1)
                throw ScriptError{"not a share (0 to 1): '" + a[1] + "'"};
            if (p) p->pilot.mistakeRate = rate;
            return;
        }
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off" && a[0] != "crash"))
            throw ScriptError{"expected: autopilot on|off|crash|mistakes SHARE"};
        if (!p) return;
        // A crash request leaves the on flag alone. Going from off to on reseeds the pilot and, if
        // there is a game, marks the wallet's coins for the next record; repeating on does
        // neither.
        if (a[0] == "crash")
            p->pilot.RequestCrash();
        else
            p->SwitchOn(a[0] == "on");
    });
    // The save-me advert watched to its end: the controller's continue.
    driver->AddCommand("saveme", [gameRef](const std::vector<std::string>& a) {
        if (a.size() != 1 || a[0] != "advert") throw ScriptError{"expected: saveme advert"};
        GameState* g = gameRef.get();
        if (!g) throw ScriptError{"no game controller in this scene"};
        // Started as a coroutine on the game controller, so it may still be under way when the
        // command returns.
        g->StartCoroutine(g->SaveMeContinue());
    });
    // The skater's touch of the hung pinata, as its trigger reports it.
    driver->AddCommand("pinata", [boardRef](const std::vector<std::string>& a) {
        if (a.size() != 1 || a[0] != "catch") throw ScriptError{"expected: pinata catch"};
        Board* b = boardRef.get();
        engine::GameObject* obj = b ? b->pinata.get() : nullptr;
        // A missing board, no pinata object, an inactive one and one without the Pinata component
        // all come out as null and share the error below.
        Pinata* p = obj && obj->activeSelf() ? obj->GetComponent<Pinata>() : nullptr;
        if (!p) throw ScriptError{"no pinata hangs in this run"};
        p->Catch();
    });
    driver->AddBranch("board", [boardRef, pilotRef] {
        const Board* b = boardRef.get();
        // The autopilot is passed along even if it is gone, as a null pointer; without a board the
        // branch gives an empty value.
        return b ? DumpBoard(*b, pilotRef.get()) : JsonValue();
    });
    // How many runs the autopilot finished: a cheap condition for long waits
    // (the board branch builds the whole board each frame it is asked).
    driver->AddBranch("autopilotFinishedRuns", [pilotRef] {
        const RunAutopilot* p = pilotRef.get();
        // A run counts once the autopilot leaves its end screens, not at the crash itself, so this
        // can trail the number of crashes. It is 0 without an autopilot, which leaves a wait for
        // more runs unmet.
        return JsonValue(p ? static_cast<int>(p->finishedRuns.size()) : 0);
    });
    // The autopilot's finished runs one by one, for the balance simulation.
    driver->AddBranch("autopilotRuns", [pilotRef] {
        // Rows keep the order in which the runs finished; without an autopilot the array stays
        // empty rather than missing.
        JsonArray rows;
        if (const RunAutopilot* p = pilotRef.get()) {
            for (const RunAutopilot::RunRecord& r : p->finishedRuns) {
                JsonObject row;
                row.Set("score", JsonValue(r.score));
                row.Set("coins", JsonValue(r.coins));
                row.Set("jumps", JsonValue(r.jumps));
                row.Set("pickups", JsonValue(r.pickups));
                row.Set("seconds", game::Number(r.seconds));
                // Four counts by position, in kLandingRatings order: two landings of the first
                // rating and one of the third give 2, 0, 1, 0.
                JsonArray ratings;
                for (int n : r.ratings) ratings.push_back(JsonValue(n));
                row.Set("ratings", JsonValue(std::move(ratings)));
                rows.push_back(JsonValue(std::move(row)));
            }
        }
        return JsonValue(std::move(rows));
    });
    return board;
}

}  // namespace app
