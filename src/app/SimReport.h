#pragma once
// The balance report of `skate sim`: figures of the autopilot's runs and what
// they mean for the economy — how many runs (and hours at the measured run
// length) a player needs to afford each training level, and to win each
// skater and board from the prize machine with the coins the runs pay.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/JsonValue.h"

namespace app {

struct SimRun {
    int score = 0, coins = 0, jumps = 0;
    double seconds = 0;
    std::array<int, 4> ratings{};  // EPIC!, AMAZING!, OK, MEH!
};

struct SimStats {
    double mean = 0, median = 0, min = 0, max = 0;
};
SimStats StatsOf(std::vector<double> values);

// Runs of the given coins per run a player needs to gather `cost`: the least
// n with n × mean ≥ cost; -1 when the runs pay nothing.
int RunsToAfford(double cost, double meanCoinsPerRun);

// One won item: the median run at which simulated players won it, -1 when
// fewer than half of them did within the cap.
struct ItemWin {
    std::string iap_id, name;
    int medianRuns = -1;
};
// Players who play runs (coins drawn from the measured runs, in turn), spend
// every coin on paid spins of the prize machine as soon as they can afford
// one, and note the run at which each skater and board is won.
void SimulatePrizeMachine(const std::vector<SimRun>& runs, const std::string& group, uint64_t seed, int players,
                          int maxRuns, std::vector<ItemWin>& skaters, std::vector<ItemWin>& boards);

struct SimReport {
    std::string group;
    uint64_t seed = 0;
    int runs = 0;
    SimStats score, coins, jumps, seconds;
    std::array<double, 4> ratingShare{};  // of all clean landings
    double landingsPerRun = 0;
    std::vector<int> trainingRuns;  // by level 0..9: runs to afford that level's cost
    int fullSkillRuns = 0;          // levels 0 to 10 of one skill
    std::vector<ItemWin> skaters, boards;
};
SimReport MakeSimReport(const std::vector<SimRun>& runs, const std::string& group, uint64_t seed);

Vantor::Core::JsonValue SimReportJson(const SimReport& report);
void PrintSimTable(const SimReport& report, std::ostream& out);

}  // namespace app
