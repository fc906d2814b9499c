// The controller's side of the run: the board it answers for (the selected
// items and their stats, the coin pool and the pinata, the day's challenges,
// the pickups' bookings) and the ramp it is placed on.
#include "content/Data.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Board.h"
#include "run/Pickup.h"
#include "run/PickupSpawner.h"
#include "run/Ramp.h"

// Ties a board to the profile and to the shared pickup hooks, mostly through lambdas that read the
// controller when called, so a new selection or an ended boost takes effect without attaching
// again. The controller must outlive those hooks, since they capture it. When the board runs its
// onInit hook, the old pickups are cleared and the rules decide whether the run gets a pinata.
// Placing a board on a ramp needs both to exist, so a ramp built earlier is taken up at the end of
// attaching.
void GameState::AttachBoard(Board& b) {
    board = &b;
    runEnd.Attach(b);
    BoardHooks& h = b.hooks;
    h.tuning = this;
    h.soundOn = [this] { return soundOn; };
    h.group = [this] { return playerGroup; };
    h.selection = [this] { return Selection(); };
    h.scoreMultiplier = [this] {
        const content::Character* c = data->GetCharacter(data->selectedCharacterId);
        // A selected id the catalogue lacks gives a neutral factor of 1, so the score is neither
        // raised nor lost.
        return c ? c->GetScoreMultiplier(wallet.boosted()) : 1.0f;
    };
    h.landingSpeedChange = [this] {
        const content::Board* r = data->GetBoard(data->selectedBoardId);
        return r ? r->GetAcceleration(data->selectedLocationId, wallet.boosted()) : 1.0f;
    };
    h.addChallengeValue = [this](int id, float value, float ruleValue) {
        data->AddChallengeValue(id, value, ruleValue, gamesPlayed);
    };
    h.onInit = [this](Board& run) { PrepareRunPickups(run); };
    h.spawnCoins = [this](Board& run) {
        const content::Character* c = data->GetCharacter(data->selectedCharacterId);
        // Without a selected character the delay is 3; otherwise it depends on the character and
        // on whether the boost is running at this call.
        PickupSpawner::SpawnCoin(run, c ? c->GetPickupDelay(wallet.boosted()) : 3.0f, pickups);
    };

    // Every pickup of the scene books through here; released in OnDestroy.
    PickupHooks& p = PickupHooks::Instance();
    p.playerMask = playerMask;
    // The pickup hooks are shared by the scene and do not belong to this board, so they hold a Ref
    // and test it at each use. With no board they answer off the ramp and lane 0, and drop the
    // pickup count.
    engine::Ref<Board> ref(&b);
    p.skaterOnRamp = [ref] { return ref && ref->onRamp; };
    p.activeLane = [ref] { return ref ? ref->activeLane : 0; };
    p.addRunPickups = [ref](int n) {
        if (ref) ref->pickups += n;
    };
    p.addCoins = [this](int n) { wallet.AddCoins(n); };  // reported with the run's bonus at its end
    p.addChallengeValue = [this](int id, int amount) {
        data->AddChallengeValue(id, static_cast<float>(amount), 0, gamesPlayed);
    };
    p.pinataPending = [this] { return pickedUpPinata; };
    p.setPinataPending = [this](bool on) { pickedUpPinata = on; };
    p.addPinataCount = [this](int n) {
        pinataCount += n;
        // Saved with each change, so a count gained during a run does not wait for the run's end.
        SaveBase();
    };
    p.showPinataNotification = [this] {
        if (gameUI) gameUI->ShowPinataNotification();
    };

    // The controller built the selected location before the board existed.
    if (const content::Location* loc = data->GetLocation(data->selectedLocationId))
        if (loc->id >= 0 && static_cast<size_t>(loc->id) < ramps.size()) PlaceOnRamp(ramps[loc->id].get());
}

// Builds a separate copy of the selection. An id that is not found leaves its fields at the
// defaults of BoardSelection, so callers must cope with a partly filled result.
BoardSelection GameState::Selection() const {
    BoardSelection s;
    const content::Data& d = *data;
    if (const auto* c = d.GetCharacter(d.selectedCharacterId)) {
        s.characterId = c->id;
        s.characterPrefab = c->prefab_name;
    }
    if (const auto* b = d.GetBoard(d.selectedBoardId)) {
        s.boardPrefab = b->prefab_name;
        s.basePitch = b->basePitch;
        // Read once per run: the top speed of the board on this location.
        s.maxSpeed = b->GetMaxSpeed(d.selectedLocationId, wallet.boosted());
    }
    if (const auto* l = d.GetLocation(d.selectedLocationId)) s.locationIapId = l->iap_id;
    return s;
}

// Does nothing without a board or a Ramp under the object, so the board keeps the ramp it had. The
// new ramp is set before Reset, so that the reset already works with it.
void GameState::PlaceOnRamp(engine::GameObject* rampObject) {
    Board* b = board.get();
    Ramp* ramp = rampObject ? rampObject->GetComponentInChildren<Ramp>(true) : nullptr;
    if (!b || !ramp) return;
    b->ramp = ramp;
    b->Reset();
}

void GameState::PrepareRunPickups(Board& b) {
    ClearPickups();
    // Restarts the pickup clock, so time left over from the run before does not count in this one.
    b.lastPickupAddedTime = engine::Time::time();
    b.ClearPinata();
    PickupSpawner::PinataRules rules;
    // An end time equal to now counts as passed, since a difference of 0 ticks is enough.
    rules.pinataTimePassed = engine::WallClock::UtcNow().ticks - pinataTime.ticks >= 0;
    rules.pinataPending = pickedUpPinata;
    rules.tutorialComplete = tutorialComplete;
    rules.gamesPlayed = gamesPlayed;
    // Cleared before the early return and set only once a pinata has been placed, so the flag is
    // not left over from the previous run.
    b.gPinataAvailable = false;
    if (!b.ramp || !PickupSpawner::PinataAllowed(rules)) return;
    engine::Vector3 start = b.ramp->GetStartingPoint(b.activeLane);
    if (Pinata* p = PickupSpawner::PlacePinata(b.scene(), PickupSite::Of(*b.ramp), start, engine::Random::Global())) {
        b.pinata = p->gameObject();
        b.gPinataAvailable = true;
    }
}
