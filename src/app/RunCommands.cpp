#include "app/RunCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "content/Data.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/GameDump.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Autopilot.h"
#include "run/Board.h"
#include "run/MainCamera.h"
#include "run/Pickup.h"
#include "run/PickupSpawner.h"
#include "run/Ramp.h"
#include "run/SoundManager.h"
#include "run/UIDebug.h"

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {
namespace {
// The headless player: whenever the skater stands waiting in a run it taps a
// free spot of the screen; riding, the run's Autopilot plays the tricks; after
// a crash it leaves the end screens for a new run.
class RunAutopilot : public engine::Component {
public:
    engine::Ref<Board> board;
    engine::Ref<GameState> game;
    bool on = false;
    Autopilot pilot;
    int taps = 0;
    // Runs ended by a crash while on, with what they scored.
    int runs = 0;
    std::map<std::string, int> crashReasons;
    std::vector<int> runScores, runJumps, runPickups;
    // Each run whose end screens it left: what it scored, earned (the wallet
    // from one run's start to the next: bonus and pinata included), how long
    // it rode and how its clean landings were rated (kLandingRatings order).
    struct RunRecord {
        int score = 0, jumps = 0, pickups = 0, coins = 0;
        double seconds = 0;
        std::array<int, 4> ratings{};
    };
    std::vector<RunRecord> finishedRuns;
    int buttonPresses = 0;
    // What the ride did while on: take-offs by wall, lane changes, lanes seen.
    int takeOffsLeft = 0, takeOffsRight = 0, laneChanges = 0;
    std::set<int> lanesVisited;

    bool AllLanesVisited() const {
        const Board* b = board.get();
        return b && static_cast<int>(lanesVisited.size()) >= b->laneCount;
    }

    void SwitchOn(bool value) {
        if (value && !on) {
            pilot.Seed(engine::Random::Global().NextU32());
            if (const GameState* g = game.get()) coinsMark_ = g->wallet.coinsCount();
        }
        on = value;
    }

    void Update() override {
        Board* b = board.get();
        if (on && b) {
            Watch(*b);
            Play(*b);
        }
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
        startedRun_ = true;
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
    void Play(Board& b) {
        const bool inGame = b.GameStateNow() == Board::kStateGame;
        if (b.crashed && !wasCrashed_) {
            ++runs;
            ++crashReasons[b.crashReason.empty() ? "crash" : b.crashReason.substr(0, 7)];
            runScores.push_back(b.score);
            runJumps.push_back(b.jumpCount);
            runPickups.push_back(b.pickups);
            current_.score = b.score;
            current_.jumps = b.jumpCount;
            current_.pickups = b.pickups;
            current_.seconds = b.playTime;
            crashedRun_ = true;
        }
        wasCrashed_ = b.crashed;
        if (inGame && engine::Time::timeScale() == 0 && !releasePending_) {
            // The tutorial holds the run for a tap on its page.
            // In the air it asks for a trick held: press one, finger down.
            if (++frozenFrames_ % 10 == 0 && !pilot.PressNow(b)) {
                float w = static_cast<float>(engine::Screen::width()),
                      h = static_cast<float>(engine::Screen::height());
                if (w <= 0 || h <= 0) w = 800, h = 600;
                engine::Input::InjectPointerDown(w * 0.5f, h * 0.5f);
                releasePending_ = true;
            }
            return;
        }
        if (inGame) {
            endFrames_ = 0;
            engine::Vector2 p;
            if (FreeSpot(b, p)) pilot.pointer = p;
            if (!b.waiting && !b.dropInRunning) pilot.Update(b);
            return;
        }
        // The end screens after a crash: decline, then play again.
        GameState* g = game.get();
        if (!g || !g->gameUI || runs == 0 || !startedRun_) return;
        if (++endFrames_ < 30) return;
        endFrames_ = 0;
        gameState now = GameState::currentGameState;
        if (now == gameState::SaveMe || now == gameState::Pinata) {
            // Declined and closed the way a player does: the back key.
            g->gameUI->BackKey();
            return;
        }
        if (now == gameState::GameOver || now == gameState::MainMenu) {
            if (crashedRun_) {
                current_.coins = g->wallet.coinsCount() - coinsMark_;
                finishedRuns.push_back(current_);
                current_ = {};
                crashedRun_ = false;
            }
            coinsMark_ = g->wallet.coinsCount();
            b.Reset();
            if (GameUI::TransitionAllowed(now, gameState::Game))
                g->gameUI->ChangeState(gameState::Game);
            else if (GameUI::TransitionAllowed(now, gameState::GameOver))
                g->gameUI->ChangeState(gameState::GameOver);
            else
                g->gameUI->ChangeState(gameState::MainMenu);
        }
    }
    bool wasCrashed_ = false;
    RunRecord current_;
    bool crashedRun_ = false;
    int coinsMark_ = 0;
    int seenLandings_ = 0;
    int frozenFrames_ = 0;
    int endFrames_ = 0;

public:
    bool startedRun_ = false;  // it only leaves end screens of runs it played

private:
    void Watch(const Board& b) {
        if (b.waiting) {
            seenTakeOffs_ = b.takeOffCount;
            seenLandings_ = b.landingCount;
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
        if (b.landingCount != seenLandings_) {
            seenLandings_ = b.landingCount;
            for (size_t i = 0; i < Board::kLandingRatings.size(); ++i)
                if (b.lastLanding.rating == Board::kLandingRatings[i]) ++current_.ratings[i];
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
// The acceleration table of the board skill (landing speed change): 0.5 +
// 0.1 per level, index 0..15; and the skater's score multiplier table.
float LandingSpeedChange(const content::Board& board, int locationId, int boost) {
    int index = board.acceleration + boost +
                (board.exclusive_location_id == locationId ? board.location_acceleration_boost : 0);
    index = index < 0 ? 0 : (index > 15 ? 15 : index);
    return 0.5f + 0.1f * static_cast<float>(index);
}

float ScoreMultiplier(const content::Character& character, int boost) {
    static const float kTable[] = {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.2f,
                                   2.3f, 2.4f, 2.6f, 2.8f, 3.0f, 3.2f};
    int index = character.technique + boost;
    index = index < 0 ? 0 : (index > 12 ? 12 : index);
    return kTable[index];
}

// The run-end owner takes the board's crashes; the services it reports to
// that are not in this build yet are left empty on purpose.
void WireRunEnd(Board& board, GameState& game) {
    game.runEnd.Attach(board);
    game.runEnd.reportMatch.Wire([](const Board& b) {
        // The analytics hooks take it from here once they exist.
        engine::Log::Write("match score " + std::to_string(b.score) + " coins " + std::to_string(b.pickups) +
                           " saveMe " + std::to_string(b.saveMeCount) + " doubledUp " +
                           (b.gDoubledUp ? "1" : "0") + " pinata " + (b.gPinataCaught ? "1" : "0"));
    });
    engine::Ref<GameState> services(&game);
    game.runEnd.submitScore.Wire([services](int) {
        if (auto* g = services.get()) g->SubmitLeaderboardScore();
    });
    game.runEnd.checkAchievements.Wire([services] {
        if (auto* g = services.get()) g->CheckAchievements();
    });
    engine::Ref<GameState> ref(&game);
    board.hooks.addChallengeValue = [ref](int id, float value, float ruleValue) {
        if (ref && ref->data) ref->data->AddChallengeValue(id, value, ruleValue, ref->gamesPlayed);
    };
}
// The pickup delay table of the skater's coin skill: 3.0 - 0.2 per level, index 0..14.
float PickupDelay(const content::Character& character, int boost) {
    int index = character.coincentration + boost;
    index = index < 0 ? 0 : (index > 14 ? 14 : index);
    return 3.0f - 0.2f * static_cast<float>(index);
}

// Coins and the pinata: the process-wide pickup hooks, the board's spawning
// and its set-up step that clears the coins and hangs a pinata.
void WirePickups(Board& board, GameState& game) {
    engine::Ref<GameState> ref(&game);
    engine::Ref<Board> boardRef(&board);
    PickupHooks& h = PickupHooks::Instance();
    h.playerMask = game.playerMask;
    h.skaterOnRamp = [boardRef] { return boardRef && boardRef->onRamp; };
    h.activeLane = [boardRef] { return boardRef ? boardRef->activeLane : 0; };
    h.addRunPickups = [boardRef](int n) {
        if (boardRef) boardRef->pickups += n;
    };
    h.addCoins = [ref](int n) {
        if (ref) ref->wallet.AddCoins(n);  // reported with the run's bonus at its end
    };
    h.addChallengeValue = [ref](int id, int amount) {
        if (ref && ref->data)
            ref->data->AddChallengeValue(id, static_cast<float>(amount), 0, ref->gamesPlayed);
    };
    h.playSound = [](std::string_view clip, engine::Vector3 at, float pitch, float volume) {
        SoundManager* sm = SoundManager::Instance();
        if (!sm) return;
        if (clip == PickupHooks::kCoinSound) sm->PlayClipAtPoint(sm->sfx_coinPickup, at, pitch, volume);
        if (clip == PickupHooks::kPinataSound) sm->PlayClipAtPoint(sm->sfx_pinata_hit_3rd, at, pitch, volume);
    };
    h.pinataPending = [ref] { return ref && ref->pickedUpPinata; };
    h.setPinataPending = [ref](bool on) {
        if (ref) ref->pickedUpPinata = on;
    };
    h.addPinataCount = [ref](int n) {
        if (!ref) return;
        ref->pinataCount += n;
        ref->SaveBase();
    };
    h.showPinataNotification = [ref] {
        if (ref && ref->gameUI) ref->gameUI->ShowPinataNotification();
    };

    board.hooks.spawnCoins = [ref](Board& b) {
        GameState* g = ref.get();
        if (!g) return;
        const content::Character* c = g->data ? g->data->GetCharacter(g->data->selectedCharacterId) : nullptr;
        float delay = c ? PickupDelay(*c, g->wallet.boosted() ? 1 : 0) : 3.0f;
        PickupSpawner::SpawnCoin(b, delay, g->pickups);
    };
    auto previous = board.hooks.onInit;
    board.hooks.onInit = [ref, previous](Board& b) {
        if (previous) previous(b);
        GameState* g = ref.get();
        if (!g) return;
        g->ClearPickups();
        b.lastPickupAddedTime = engine::Time::time();
        b.ClearPinata();
        PickupSpawner::PinataRules rules;
        rules.pinataTimePassed = engine::WallClock::UtcNow().ticks - g->pinataTime.ticks >= 0;
        rules.pinataPending = g->pickedUpPinata;
        rules.tutorialComplete = g->tutorialComplete;
        rules.gamesPlayed = g->gamesPlayed;
        b.gPinataAvailable = false;
        if (b.ramp && PickupSpawner::PinataAllowed(rules)) {
            engine::Vector3 start = b.ramp->GetStartingPoint(b.activeLane);
            if (Pinata* p = PickupSpawner::PlacePinata(b.scene(), PickupSite::Of(*b.ramp), start,
                                                       engine::Random::Global())) {
                b.pinata = p->gameObject();
                b.gPinataAvailable = true;
            }
        }
    };
}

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
    board.hooks.group = [ref] { return ref ? ref->playerGroup : std::string(); };
    board.hooks.developmentBuild = engine::Application::isDevelopmentBuild();
    board.hooks.scoreMultiplier = [ref] {
        const GameState* g = ref.get();
        const content::Character* c =
            g && g->data ? g->data->GetCharacter(g->data->selectedCharacterId) : nullptr;
        return c ? ScoreMultiplier(*c, g->wallet.boosted() ? 1 : 0) : 1.0f;
    };
    board.hooks.landingSpeedChange = [ref] {
        const GameState* g = ref.get();
        const content::Board* b = g && g->data ? g->data->GetBoard(g->data->selectedBoardId) : nullptr;
        return b ? LandingSpeedChange(*b, g->data->selectedLocationId, g->wallet.boosted() ? 1 : 0)
                 : 1.0f;
    };
    WireRunEnd(board, game);
    WirePickups(board, game);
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
    o.Set("jumpScore", Number(b.jumpScore));
    o.Set("shownJumpScore", JsonValue(Board::RoundScore(b.jumpScore)));
    o.Set("jumpMultiplier", Number(b.jumpMultiplier));
    o.Set("landingMessage", JsonValue(b.landingMessage));
    o.Set("cleanLandings", JsonValue(b.cleanLandingCount));
    o.Set("crashReason", JsonValue(b.crashReason));
    o.Set("ignoreNextLanding", JsonValue(b.ignoreNextLanding));
    o.Set("trickHeldJumps", JsonValue(b.trickHeldJumpsCount));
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
    engine::Vector2 p = b.BodyPosition(), v = b.BodyVelocity();
    body.Set("x", Number(p.x));
    body.Set("y", Number(p.y));
    body.Set("vx", Number(v.x));
    body.Set("vy", Number(v.y));
    body.Set("simulated", JsonValue(b.body && b.body->simulated()));
    o.Set("body", JsonValue(std::move(body)));
    JsonObject edge;
    engine::Vector2 e(b.closestEdgePos);
    edge.Set("distance", Number(engine::Vector2::Distance(e, p)));
    edge.Set("plantDistance", Number(engine::Vector2::Distance(e - engine::Vector2(0, 0.2f), p)));
    o.Set("edge", JsonValue(std::move(edge)));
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
        const Autopilot& a = pilot->pilot;
        ap.Set("tricks", JsonValue(a.tricksStarted));
        ap.Set("combos", JsonValue(a.combos));
        ap.Set("handPlants", JsonValue(a.handPlants));
        ap.Set("grinds", JsonValue(a.grinds));
        ap.Set("lateReleases", JsonValue(a.lateReleases));
        ap.Set("runs", JsonValue(pilot->runs));
        JsonObject reasons;
        for (const auto& [reason, n] : pilot->crashReasons) reasons.Set(reason, JsonValue(n));
        ap.Set("crashReasons", JsonValue(std::move(reasons)));
        auto stats = [](const std::vector<int>& v) {
            JsonObject o;
            long long sum = 0;
            int lo = 0, hi = 0;
            for (size_t i = 0; i < v.size(); ++i) {
                sum += v[i];
                lo = i == 0 ? v[i] : std::min(lo, v[i]);
                hi = i == 0 ? v[i] : std::max(hi, v[i]);
            }
            o.Set("min", JsonValue(lo));
            o.Set("max", JsonValue(hi));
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

}  // namespace

// The one sound manager of the scene, its clips from the audio service.
static void AddSoundManager(engine::Scene& scene, GameState* game) {
    if (scene.FindObjectOfType<SoundManager>(true)) return;
    auto* sm = scene.CreateObject("SoundManager")->AddComponent<SoundManager>();
    if (auto* audio = engine::AudioSystem::Current()) sm->LoadClips(audio->clips());
    engine::Ref<GameState> ref(game);
    sm->soundOn = [ref] { return !ref || ref->soundOn; };
    sm->selectedCharacter = [ref]() -> const content::Character* {
        return ref && ref->data ? ref->data->GetCharacter(ref->data->selectedCharacterId) : nullptr;
    };
}

Board* AddRun(engine::Scene& scene, GameState* game, Driver* driver) {
    AddSoundManager(scene, game);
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
    pilot->game = game;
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
        g->StartCoroutine(g->SaveMeContinue());
    });
    // The skater's touch of the hung pinata, as its trigger reports it.
    driver->AddCommand("pinata", [boardRef](const std::vector<std::string>& a) {
        if (a.size() != 1 || a[0] != "catch") throw ScriptError{"expected: pinata catch"};
        Board* b = boardRef.get();
        engine::GameObject* obj = b ? b->pinata.get() : nullptr;
        Pinata* p = obj && obj->activeSelf() ? obj->GetComponent<Pinata>() : nullptr;
        if (!p) throw ScriptError{"no pinata hangs in this run"};
        p->Catch();
    });
    driver->AddBranch("board", [boardRef, pilotRef] {
        const Board* b = boardRef.get();
        return b ? DumpBoard(*b, pilotRef.get()) : JsonValue();
    });
    // The autopilot's finished runs one by one, for the balance simulation.
    driver->AddBranch("autopilotRuns", [pilotRef] {
        JsonArray rows;
        if (const RunAutopilot* p = pilotRef.get()) {
            for (const RunAutopilot::RunRecord& r : p->finishedRuns) {
                JsonObject row;
                row.Set("score", JsonValue(r.score));
                row.Set("coins", JsonValue(r.coins));
                row.Set("jumps", JsonValue(r.jumps));
                row.Set("pickups", JsonValue(r.pickups));
                row.Set("seconds", game::Number(r.seconds));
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
