/*
 * Applies the advert settings and economy hooks to a built game, then, when there is a driver,
 * adds script commands and dump branches on top. The settings part needs the game's screens, since
 * it writes straight into the video advert panel, and it runs with or without a driver. The
 * commands act on the running game through that same panel and the game's own methods, and the
 * branches read the resulting state. The callbacks share one engine::Ref, resolved at each call
 * and tested for null.
 */
#include "app/EconomyCommands.h"

#include <string>

#include "app/Config.h"
#include "app/Driver.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "screens/UIVideoAd.h"

using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {
namespace {
// Null when the game has no screens or the panel is not found, so callers must test the result.
screens::UIVideoAd* VideoAd(GameState& game) {
    return game.gameUI ? game.gameUI->panelAs<screens::UIVideoAd>("UIVideoAd") : nullptr;
}

void ConfigureAdverts(GameState& game) {
    auto* video = VideoAd(game);
    if (!video) return;
    auto& s = video->advertSettings;
    const std::string mode = Config::GetString("adverts.mode", "show");
    // Only complete and nofill write s.mode. The word show, or a misspelt one after its warning,
    // leaves the mode the panel already has.
    if (mode == "complete")
        s.mode = screens::UIVideoAd::Mode::Complete;
    else if (mode == "nofill")
        s.mode = screens::UIVideoAd::Mode::NoFill;
    else if (mode != "show")
        engine::Log::Warning("Config: adverts.mode \"" + mode + "\" is not show, complete or nofill; show");
    // Accepts 0 to 600 inclusive, otherwise keeps the panel's current value: 600 is taken, while
    // 601, -1 or a NaN gives the fallback. A missing key also ends there.
    auto seconds = [](std::string_view key, float fallback) {
        const double v = Config::GetNumber(key, fallback);
        return v >= 0 && v <= 600 ? static_cast<float>(v) : fallback;
    };
    s.connectSeconds = seconds("adverts.connectSeconds", s.connectSeconds);
    s.countdownSeconds = seconds("adverts.countdownSeconds", s.countdownSeconds);
}
}  // namespace

void AddEconomy(engine::Scene&, GameState& game, Driver* driver) {
    ConfigureAdverts(game);
    game.reportRevenue.LeaveEmpty("no attribution client in this edition; nothing is sold for money");
    if (GameUI* ui = game.gameUI) {
        // A desktop has no messaging application to share with.
        ui->hooks.appInstalled = [](std::string_view) { return false; };
    }
    if (!driver) return;

    // The driver keeps these callbacks after this function has returned, so they capture a Ref by
    // value instead of the game parameter.
    engine::Ref<GameState> ref(&game);
    driver->AddCommand("ad", [ref](const std::vector<std::string>& a) {
        if (a.size() != 1 || (a[0] != "complete" && a[0] != "cancel" && a[0] != "nofill"))
            throw ScriptError{"expected: ad complete|cancel|nofill"};
        GameState* g = ref.get();
        auto* video = g ? VideoAd(*g) : nullptr;
        // An answer is given only while an advert is pending. A script that is too early gets an
        // error instead of a silent no-op.
        if (!video || !video->advertPending()) throw ScriptError{"no advert is showing"};
        // The words were checked above, so the last arm can only be nofill; a new word needs both
        // places changed.
        video->Answer(a[0] == "complete" ? engine::AdvertOutcome::Completed
                      : a[0] == "cancel" ? engine::AdvertOutcome::Closed
                                         : engine::AdvertOutcome::NoFill);
    });
    driver->AddCommand("dialog", [ref](const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScriptError{"expected: dialog NAME"};
        GameState* g = ref.get();
        if (!g || !g->gameUI || !g->gameUI->panelAs<UIDialogue>(a[0])) throw ScriptError{"no dialog '" + a[0] + "'"};
        // As its screen opens it: the switch step first, then the pop-in.
        if (a[0] == "UINotEnoughCoins") {
            g->gameUI->ShowNotEnoughCoinsDialogue();  // it shows the coin advert's value
        } else if (auto* d = g->gameUI->panelAs<UIDialogue>(a[0])) {
            d->Show();
            d->ShowDialogue();
        }
    });
    driver->AddCommand("purchase", [ref](const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScriptError{"expected: purchase ID"};
        // Without a game this does nothing, where ad and dialog throw.
        if (GameState* g = ref.get()) g->PurchaseItem(a[0]);
    });
    driver->AddBranch("advert", [ref] {
        JsonObject o;
        GameState* g = ref.get();
        if (!g) return JsonValue(std::move(o));
        o.Set("adIsShowing", JsonValue(g->adIsShowing));
        o.Set("pending", JsonValue(g->pendingAdvert));
        o.Set("currentAdType", JsonValue(g->wallet.currentAdType()));
        // Left out when there is no panel, so advert.secondsLeft is then an absent path, not a
        // zero.
        if (auto* video = VideoAd(*g)) o.Set("secondsLeft", JsonValue(static_cast<double>(video->advertSecondsLeft())));
        JsonObject placements;
        for (const auto& [name, c] : g->advertCounts) {
            JsonObject p;
            p.Set("requests", JsonValue(c.requests));
            p.Set("completions", JsonValue(c.completions));
            p.Set("closed", JsonValue(c.closed));
            p.Set("noFill", JsonValue(c.noFill));
            p.Set("ignored", JsonValue(c.ignored));
            placements.Set(name, JsonValue(std::move(p)));
        }
        o.Set("placements", JsonValue(std::move(placements)));
        return JsonValue(std::move(o));
    });
    driver->AddBranch("notifications", [ref] {
        Vantor::Core::JsonArray list;
        if (GameState* g = ref.get())
            for (const auto& n : g->scheduledNotifications) {
                JsonObject o;
                o.Set("type", JsonValue(n.type));
                o.Set("minutes", JsonValue(n.minutes));
                o.Set("at", JsonValue(engine::FormatTime(n.at, "yyyy-MM-dd HH:mm:ss")));
                list.emplace_back(std::move(o));
            }
        return JsonValue(std::move(list));
    });
    driver->AddBranch("banners", [ref] {
        JsonObject o;
        GameState* g = ref.get();
        GameUI* ui = g ? g->gameUI : nullptr;
        if (!ui) return JsonValue(std::move(o));
        // A notification object may still be set after it has stopped, so Running() is asked too.
        // The value stays a string either way, empty when nothing runs.
        o.Set("running", JsonValue(ui->runningNotification() && ui->runningNotification()->Running()
                                       ? ui->runningNotification()->name
                                       : std::string()));
        Vantor::Core::JsonArray queued, shown;
        for (const auto& n : ui->queuedNotificationNames()) queued.emplace_back(n);
        for (const auto& n : ui->shownNotifications()) shown.emplace_back(n);
        o.Set("queued", JsonValue(std::move(queued)));
        o.Set("shown", JsonValue(std::move(shown)));
        return JsonValue(std::move(o));
    });
}

}  // namespace app
