#pragma once
// The catalogue of everything the player can own, with each item's progress,
// and the daily challenge definitions with the challenges now active. The rows
// are built in code; the saved profile overlays the progress (LoadData).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Records.h"
#include "core/Seam.h"

namespace content {

class Data {
public:
    // Product ids of the starter pack's skater and board.
    static constexpr std::string_view kStarterCharacter = "zorvane.iap.character06";
    static constexpr std::string_view kStarterBoard = "zorvane.iap.board26";
    // Challenges are judged and loaded only from this many games played on.
    static constexpr int kChallengesFromGame = 4;

    // Builds every row, with training times at the current UTC time.
    Data();

    bool loaded = false;  // set by LoadData; the lists are not saved before
    std::vector<Character> characters;
    int selectedCharacterId = 0;
    std::vector<Trick> tricks;
    std::vector<Board> boards;
    int selectedBoardId = 0;
    std::vector<Location> locations;
    int selectedLocationId = 0;
    std::vector<LocalizedPrice> localisedPrices;  // empty in this edition
    std::vector<Challenge> challenges;            // the 15 definitions, position = id
    std::vector<Challenge> activeChallenges;
    int activeChallengeSet = 0;  // one more with every new set (not saved)

    // Called by CheckChallenges for each challenge it marks complete, with the
    // number of active challenges complete so far (the controller's badge,
    // notification and analytics). May be empty.
    seams::Hook<void(const Challenge&, int completedCount)> onChallengeCompleted{"Data.onChallengeCompleted"};
    // After InitPrices: the store, map and skater screens show the prices again.
    seams::Hook<void()> onPricesChanged{"Data.onPricesChanged"};

    // The display price of a product from localisedPrices; empty when none
    // (always, in this edition).
    std::string GetLocalisedPrice(std::string_view iap_id) const;
    // Copies each localised price into the price label of the location,
    // skater and board with its product id (first match of each), then
    // onPricesChanged.
    void InitPrices();

    // Rows (each clears its list first).
    void InitCharacters();
    void InitLocations();
    void InitBoards();
    void InitTricks();
    void InitChallenges();
    // Refills skaters, locations, boards and tricks from the rows (not the
    // challenges), dropping their progress in memory.
    void ResetAll();
    // Unlocks every skater, board and location and unlocks and activates every trick.
    void UnlockAll();

    // First match in list order, or null.
    Character* GetCharacter(std::string_view iap_id);
    Character* GetCharacter(int id);
    Board* GetBoard(std::string_view iap_id);
    Board* GetBoard(int id);
    Trick* GetTrick(std::string_view iap_id);
    Trick* GetTrick(int id);
    Location* GetLocation(std::string_view iap_id);
    Location* GetLocation(int id);
    Challenge* GetChallenge(int id);  // a definition
    const Character* GetCharacter(std::string_view iap_id) const;
    const Character* GetCharacter(int id) const;
    const Board* GetBoard(std::string_view iap_id) const;
    const Board* GetBoard(int id) const;
    const Trick* GetTrick(std::string_view iap_id) const;
    const Trick* GetTrick(int id) const;
    const Location* GetLocation(std::string_view iap_id) const;
    const Location* GetLocation(int id) const;
    const Challenge* GetChallenge(int id) const;

    // id for 1..7, else 0.
    static int GetCharacterAnimLayer(int id);
    // Coins for a training or upgrade from level (clamped to 0..9); one table.
    static int GetCharacterUpgradeCost(int level);
    static int GetBoardUpgradeCost(int level);

    int GetLockedCharacterCount() const;
    int GetLockedBoardCount() const;
    int GetLockedBoardCount(Board::Type type) const;
    int GetBoardTypeCount(Board::Type type) const;
    int GetLockedTrickCount() const;
    int GetUnlockedTrickCount() const;
    int GetActiveTrickCount() const;  // unlocked and activated
    int GetLockedLocationCount() const;

    // Random picks from ContentRandom(), each giving a product id;
    // empty when nothing can be picked. spinCost is the prize machine's current
    // spin cost; prizesOrder the profile's order of the first location prizes.
    std::string GetRandomCharacter() const;
    std::string GetRandomUnlockedCharacter() const;
    std::string GetRandomBoard(int spinCost) const;
    std::string GetRandomBoard(Board::Type type) const;
    std::string GetRandomLockedTrick() const;
    std::string GetRandomLockedLocation(int spinCost, std::string_view prizesOrder) const;

    // Loading and saving on the engine preference store. LoadData reads
    // skaters, locations, boards, tricks and the active challenges (only from
    // the fourth game played), then the cloud step, and sets loaded.
    void LoadData(int gamesPlayed);
    void LoadCharacters();
    void LoadLocations();
    void LoadBoards();
    void LoadTricks();
    void LoadActiveChallenges(int gamesPlayed);
    // There is no cloud copy: these do nothing.
    void LoadCloudData() {}
    void LoadCharactersCloud() {}
    void LoadLocationsCloud() {}
    void LoadBoardsCloud() {}
    void LoadTricksCloud() {}

    // Each does nothing until loaded. None flushes the store.
    void Save();  // skaters, locations, tricks, boards, active challenges
    void SaveCharacters();
    void SaveLocations();
    void SaveTricks();
    void SaveBoards();
    void SaveActiveChallenges();

    // Marks every active challenge that reached its target complete (only from
    // the fourth game played).
    void CheckChallenges(int gamesPlayed);
    // Progress of a run for every active challenge of that id, by the id's
    // update mode (add, set, or add when ruleValue reaches the challenge's
    // rule), then CheckChallenges. Ids outside 0..14 are ignored.
    void AddChallengeValue(int id, float value, float ruleValue, int gamesPlayed);
    // Fresh draws for a new challenge of that id; 0 for any other id.
    static float GetChallengeTargetValue(int id);
    static float GetChallengeRuleValue(int id);
};

}  // namespace content
