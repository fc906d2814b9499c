/*
 * Turns measured runs into economy figures and writes them as JSON or as a text table.
 * MakeSimReport reduces the runs to statistics, derives from the mean coins how many runs each
 * training cost takes, and has SimulatePrizeMachine play virtual players against the real prize
 * code. SimReportJson and PrintSimTable only read the finished report. A run count of -1 means
 * never reached and is carried through: Hours keeps it negative and the JSON shows null.
 */
#include "app/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "content/ContentRandom.h"
#include "content/Data.h"
#include "content/Training.h"
#include "game/GameDump.h"
#include "prizes/VendingSpin.h"

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {

namespace {

constexpr int kPlayers = 200;
// Ends a virtual player's game even if some prizes are still not won.
constexpr int kMaxRuns = 50000;
// Same order as SimRun::ratings and SimReport::ratingShare, which are indexed alongside it.
constexpr const char* kRatingNames[4] = {"epic", "amazing", "ok", "meh"};

// For example, 120 runs of 90 seconds are 10800 seconds, or 3 hours. The -1 marker is passed on
// unscaled, so callers can still recognise it.
double Hours(int runs, double secondsPerRun) {
    return runs < 0 ? -1 : runs * secondsPerRun / 3600.0;
}

JsonValue StatsJson(const SimStats& s) {
    JsonObject o;
    o.Set("mean", game::Number(static_cast<float>(s.mean)));
    o.Set("median", game::Number(static_cast<float>(s.median)));
    o.Set("min", game::Number(static_cast<float>(s.min)));
    o.Set("max", game::Number(static_cast<float>(s.max)));
    return JsonValue(std::move(o));
}

// Runs and hours of play, or null for both when never reached.
void SetAfford(JsonObject& o, int runs, double secondsPerRun) {
    o.Set("runs", runs < 0 ? JsonValue() : JsonValue(runs));
    o.Set("hours", runs < 0 ? JsonValue() : game::Number(static_cast<float>(Hours(runs, secondsPerRun))));
}

JsonValue WinsJson(const std::vector<ItemWin>& items, double secondsPerRun) {
    JsonArray a;
    for (const ItemWin& w : items) {
        JsonObject o;
        o.Set("iap_id", JsonValue(w.iap_id));
        o.Set("name", JsonValue(w.name));
        SetAfford(o, w.medianRuns, secondsPerRun);
        a.push_back(JsonValue(std::move(o)));
    }
    return JsonValue(std::move(a));
}

int Median(std::vector<int> v, int players) {
    // Players who never won count as "later than anyone": a median exists only
    // when at least half won.
    if (static_cast<int>(v.size()) * 2 < players) return -1;
    v.resize(static_cast<size_t>(players), INT32_MAX);
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(players / 2)];
}

}  // namespace

// Takes its argument by value because it sorts it; the caller's order is untouched. An empty list
// gives all zeros.
SimStats StatsOf(std::vector<double> v) {
    SimStats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    const size_t n = v.size();
    // An even count averages the two middle values: 1, 2, 4, 9 has median 3 and mean 4. An odd
    // count such as 1, 2, 9 takes the middle one, 2.
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    return s;
}

int RunsToAfford(double cost, double meanCoinsPerRun) {
    // Tested before the income, so something free takes 0 runs even when the runs pay nothing.
    if (cost <= 0) return 0;
    if (meanCoinsPerRun <= 0) return -1;
    // The small subtraction keeps a quotient that rounding pushed just above a whole number from
    // costing an extra run. At 100 coins a run, 300 coins take 3 runs and 301 take 4.
    return static_cast<int>(std::ceil(cost / meanCoinsPerRun - 1e-9));
}

void SimulatePrizeMachine(const std::vector<SimRun>& runs, const std::string& group, uint64_t seed, int players,
                          int maxRuns, std::vector<ItemWin>& skaters, std::vector<ItemWin>& boards) {
    skaters.clear();
    boards.clear();
    // Never played on, so its unlocked flags still show the starting state when the results are
    // listed below; each player spins on a separate copy.
    const content::Data catalogue;
    std::map<std::string, std::vector<int>> wonAt;
    // False for an empty sample too, which keeps the modulo by runs.size() below from dividing by
    // zero. Without any coins no spin could be paid for, so the players are skipped and no wins
    // are recorded.
    bool pays = std::any_of(runs.begin(), runs.end(), [](const SimRun& r) { return r.coins > 0; });
    // Seeded once for all players, so their order matters: changing the number of draws for one
    // player shifts the results of those after it.
    content::SeedContentRandom(seed);
    for (int p = 0; pays && p < players; ++p) {
        content::Data data;
        game::Wallet wallet;
        wallet.currencyFlow = [](const game::CurrencyFlow&) {};  // nobody books a simulated player
        int won = 0, repeatable = 0;
        // Alternates between the two orders, so 200 players split into 100 of each.
        const std::string order = p % 2 ? "132" : "123";
        engine::DateTime freeSpin{engine::DateTime::kMaxTicks};  // paid spins only
        prizes::VendingSpin spin(data, {wallet, won, repeatable, order, group, freeSpin});
        // Once this many skaters and boards are owned the player stops, as further spins could add
        // nothing to the results.
        const int total = data.GetLockedCharacterCount() + data.GetLockedBoardCount();
        int owned = 0;
        // Each player starts at a different run of the sample, then takes them in turn.
        const size_t start = static_cast<size_t>(content::ContentRandom().Range(0, static_cast<int>(runs.size())));
        for (int run = 1; run <= maxRuns && owned < total; ++run) {
            // The index wraps around the sample: with 50 runs and a start of 48, run 1 uses entry
            // 49 and run 2 entry 0.
            wallet.AddCoins(std::max(0, runs[(start + static_cast<size_t>(run)) % runs.size()].coins));
            // Coins left over stay in the wallet for later runs. The price is asked again before
            // each spin, so a change in it takes effect at once.
            while (wallet.coinsCount() >= spin.Price() && owned < total) {
                // A refused spin ends this run's spending; without the break the loop could repeat
                // forever with the same balance.
                if (spin.Spin(false, false, engine::DateTime{}) != prizes::VendingSpin::Request::Started) break;
                const prizes::VendingSpin::Award a = *spin.Finish(engine::DateTime{});
                // A repeated prize has used up a spin but adds nothing to the collection.
                if (!a.prize.isNew) continue;
                // New prizes of other types are not counted, because total covers only skaters and
                // boards.
                if (a.prize.type == content::prizeType::Character || a.prize.type == content::prizeType::Skateboard) {
                    wonAt[a.prize.id].push_back(run);
                    ++owned;
                }
            }
        }
    }
    for (const content::Character& c : catalogue.characters) {
        if (c.unlocked) continue;
        // Indexing the map creates an empty list for a skater nobody won, so it is still reported,
        // with -1.
        skaters.push_back({c.iap_id, c.name, Median(wonAt[c.iap_id], players)});
    }
    for (const content::Board& b : catalogue.boards) {
        if (b.unlocked) continue;
        boards.push_back({b.iap_id, b.name, Median(wonAt[b.iap_id], players)});
    }
}

SimReport MakeSimReport(const std::vector<SimRun>& runs, const std::string& group, uint64_t seed) {
    SimReport r;
    r.group = group;
    r.seed = seed;
    r.runs = static_cast<int>(runs.size());
    std::vector<double> score, coins, jumps, seconds;
    std::array<double, 4> ratings{};
    for (const SimRun& run : runs) {
        score.push_back(run.score);
        coins.push_back(run.coins);
        jumps.push_back(run.jumps);
        seconds.push_back(run.seconds);
        // Sums the counts over all runs, so a run with many landings weighs more in the shares
        // than a run with few.
        for (size_t i = 0; i < 4; ++i) ratings[i] += run.ratings[i];
    }
    r.score = StatsOf(score);
    r.coins = StatsOf(coins);
    r.jumps = StatsOf(jumps);
    r.seconds = StatsOf(seconds);
    const double landings = ratings[0] + ratings[1] + ratings[2] + ratings[3];
    // With no landings at all the shares are 0 instead of a division by zero.
    for (size_t i = 0; i < 4; ++i) r.ratingShare[i] = landings > 0 ? ratings[i] / landings : 0;
    r.landingsPerRun = runs.empty() ? 0 : landings / static_cast<double>(runs.size());
    int all = 0;
    for (int level = 0; level < content::kMaxSkillLevel; ++level) {
        const int cost = content::GetUpgradeCost(level);
        // Each level is priced on its own, as if saving started from nothing.
        r.trainingRuns.push_back(RunsToAfford(cost, r.coins.mean));
        all += cost;
    }
    // The costs are added before rounding, so this can be less than the sum of the per-level runs.
    // At 100 coins a run, costs of 150 and 250 take 2 and 3 runs separately but 4 together.
    r.fullSkillRuns = RunsToAfford(all, r.coins.mean);
    SimulatePrizeMachine(runs, group, seed, kPlayers, kMaxRuns, r.skaters, r.boards);
    return r;
}

JsonValue SimReportJson(const SimReport& r) {
    const double perRun = r.seconds.mean;
    JsonObject o;
    o.Set("group", JsonValue(r.group));
    o.Set("seed", JsonValue(static_cast<int64_t>(r.seed)));
    o.Set("runs", JsonValue(r.runs));
    o.Set("score", StatsJson(r.score));
    o.Set("coins", StatsJson(r.coins));
    o.Set("jumps", StatsJson(r.jumps));
    o.Set("seconds", StatsJson(r.seconds));
    JsonObject landings;
    landings.Set("perRun", game::Number(static_cast<float>(r.landingsPerRun)));
    // Shares are written as fractions from 0 to 1; the text table prints the same values as
    // percentages.
    for (size_t i = 0; i < 4; ++i) landings.Set(kRatingNames[i], game::Number(static_cast<float>(r.ratingShare[i])));
    o.Set("landings", JsonValue(std::move(landings)));
    // A mean of 90 seconds gives 40 runs an hour; a mean of 0 gives null.
    o.Set("runsPerHour", perRun > 0 ? game::Number(static_cast<float>(3600 / perRun)) : JsonValue());
    JsonArray training;
    for (size_t level = 0; level < r.trainingRuns.size(); ++level) {
        JsonObject t;
        t.Set("level", JsonValue(static_cast<int>(level)));
        // The cost is looked up again by index, so trainingRuns must stay in level order starting
        // at 0.
        t.Set("cost", JsonValue(content::GetUpgradeCost(static_cast<int>(level))));
        SetAfford(t, r.trainingRuns[level], perRun);
        training.push_back(JsonValue(std::move(t)));
    }
    o.Set("training", JsonValue(std::move(training)));
    JsonObject full;
    SetAfford(full, r.fullSkillRuns, perRun);
    o.Set("fullSkill", JsonValue(std::move(full)));
    o.Set("skaters", WinsJson(r.skaters, perRun));
    o.Set("boards", WinsJson(r.boards, perRun));
    return JsonValue(std::move(o));
}

void PrintSimTable(const SimReport& r, std::ostream& out) {
    // One buffer shared by all formatted lines, including those of the lambdas, so each line is
    // written out before the next is formatted. snprintf cuts off anything longer.
    char line[160];
    auto row = [&](const char* what, const SimStats& s) {
        std::snprintf(line, sizeof line, "%-10s %10.1f %10.1f %10.1f %10.1f\n", what, s.mean, s.median, s.min, s.max);
        out << line;
    };
    out << "runs " << r.runs << ", group " << r.group << ", seed " << r.seed << "\n";
    std::snprintf(line, sizeof line, "%-10s %10s %10s %10s %10s\n", "per run", "mean", "median", "min", "max");
    out << line;
    row("score", r.score);
    row("coins", r.coins);
    row("jumps", r.jumps);
    row("seconds", r.seconds);
    std::snprintf(line, sizeof line, "landings   %.1f per run: epic %.0f%%, amazing %.0f%%, ok %.0f%%, meh %.0f%%\n",
                  r.landingsPerRun, r.ratingShare[0] * 100, r.ratingShare[1] * 100, r.ratingShare[2] * 100,
                  r.ratingShare[3] * 100);
    out << line;
    out << "training   runs to afford level 0..9:";
    // A level that can never be afforded appears here as -1.
    for (int n : r.trainingRuns) out << " " << n;
    out << " (a whole skill: " << r.fullSkillRuns << " runs, "
        << std::lround(Hours(r.fullSkillRuns, r.seconds.mean) * 10) / 10.0 << " h)\n";
    auto wins = [&](const char* what, const std::vector<ItemWin>& items) {
        int won = 0, last = 0;
        for (const ItemWin& w : items) {
            if (w.medianRuns < 0) continue;
            ++won;
            // The largest of the items' medians, which is not the same as the median run at which
            // a player owns them all. It stays 0 when no item has a median.
            last = std::max(last, w.medianRuns);
        }
        std::snprintf(line, sizeof line, "%-10s %d of %zu won by the median player; the last after %d runs (%.1f h)\n",
                      what, won, items.size(), last, Hours(last, r.seconds.mean));
        out << line;
    };
    wins("skaters", r.skaters);
    wins("boards", r.boards);
}

}  // namespace app
