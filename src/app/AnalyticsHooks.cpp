/*
 * Connects the game to its analytics object and its transport. AddAnalytics finds or creates the
 * single SkaterTessaly, points its host at the current GameState, and installs callbacks on that
 * game's wallet, run end and clock hooks. Data flows two ways: the callbacks push events through
 * Send, while the analytics object pulls player, wallet and selection data through
 * GameAnalyticsHost. Settings come from Config, so that must be loaded before the first
 * AddAnalytics call. With a driver present, the counters can also be read as a dump branch.
 */
#include "app/AnalyticsHooks.h"

#include <chrono>

#include "analytics/SkaterTessaly.h"
#include "analytics/Tessaly.h"
#include "analytics/TessalyFill.h"
#include "app/Config.h"
#include "app/Driver.h"
#include "consent/Consent.h"
#include "content/Data.h"
#include "core/JsonValue.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/locale/Localization.h"
#include "game/GameState.h"
#include "game/GameStateEnum.h"
#include "run/Board.h"

using Vantor::Analytics::MatchSelection;
using Vantor::Analytics::MatchStats;
using Vantor::Analytics::SkaterTessaly;
using Vantor::Analytics::Tessaly;
using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {
namespace {

// The hooks' view of the game controller; the controller may be gone (a
// scene change) while the hooks live on.
class GameAnalyticsHost : public engine::Component, public Vantor::Analytics::SkaterTessalyHost {
public:
    // Set by AddAnalytics on every call, so a host that outlives its controller is pointed at the
    // next one. Every use below tests it first and falls back to a neutral value.
    engine::Ref<GameState> game;

    std::string UserId() override { return game ? game->userId : ""; }
    // Without a controller the answer is "--" rather than an empty string.
    std::string UserCountry() override { return game ? game->userCountry : "--"; }
    int64_t Coins() override { return game ? game->wallet.coinsCount() : 0; }
    // What analytics calls gems is the count the wallet keeps as gold.
    int64_t Gems() override { return game ? game->wallet.goldCount() : 0; }
    std::string LastNotification() override { return game ? game->lastNotification : ""; }
    void ClearLastNotification() override {
        if (game) game->lastNotification.clear();
    }
    bool AdIsShowing() override { return game && game->adIsShowing; }
    bool IsSignedIn() override { return game && game->IsSignedIn(); }
    // The current state is a static of GameState, so this one needs no controller.
    std::string CurrentStateName() override { return std::string(GameStateName(GameState::currentGameState)); }
    std::string LanguageName() override { return engine::Localization::CurrentLanguage(); }
    double UnscaledTime() override { return engine::Time::unscaledTime(); }
    // The value passes through a float, so large times lose their fine digits: near 100000
    // neighbouring floats are about 0.008 apart.
    void SetOrrinStartTime(double t) override {
        if (game) game->orrinStartTime = static_cast<float>(t);
    }
    double OrrinStartTime() override { return game ? game->orrinStartTime : 0; }
    void SetOrrinResponseTime(double t) override {
        if (game) game->orrinResponseTime = static_cast<float>(t);
    }
    // Builds the selection from the ids currently chosen in the content data. Each of the three
    // lookups may fail on its own, and its fields then keep the defaults of MatchSelection, so a
    // missing board does not cost the map or the skater.
    MatchSelection Selection() override {
        MatchSelection s;
        content::Data* data = game ? game->data.get() : nullptr;
        if (!data) return s;
        if (const auto* l = data->GetLocation(data->selectedLocationId)) s.map = l->iap_id;
        if (const auto* b = data->GetBoard(data->selectedBoardId)) {
            s.board = b->iap_id;
            s.boardHeight = b->height;
            s.boardAcceleration = b->acceleration;
        }
        if (const auto* c = data->GetCharacter(data->selectedCharacterId)) {
            s.skater = c->iap_id;
            s.skaterTechnique = c->technique;
            s.skaterCoincentration = c->coincentration;
        }
        return s;
    }
};

// Turns the loaded configuration into the settings of the analytics object. It runs only when that
// object is created, so configuration changed later does not reach an existing one.
Vantor::Analytics::SkaterTessalyConfig ReadConfig() {
    Vantor::Analytics::SkaterTessalyConfig c;
    c.developmentBuild = Config::GetBool("developmentBuild", false);
    // The development flag picks which key pair is read: when it is true the key path becomes
    // "analytics.development.apiKey", otherwise "analytics.release.apiKey".
    const std::string pair = c.developmentBuild ? "analytics.development." : "analytics.release.";
    c.apiKey = Config::GetString(pair + "apiKey");
    c.hmacKey = Config::GetString(pair + "hmacKey");
    auto& t = c.transport;
    const std::string scheme = Config::GetString("analytics.scheme", "https");
    t.scheme = scheme + "://";
    t.domain = Config::GetString("analytics.domain");
    t.apiKeyInHost = Config::GetBool("analytics.apiKeyInHost", true);
    // Seconds to whole milliseconds. Only values above 0 and below 86400 (one day) are taken;
    // anything else, NaN included since it fails both comparisons, gives the fallback. So 2.5
    // becomes 2500 ms, while 0 for the connect timeout becomes 30000 ms. The bound also keeps the
    // cast to int64 in range.
    auto ms = [](std::string_view key, double fallbackSeconds) {
        const double s = Config::GetNumber(key, fallbackSeconds);
        return std::chrono::milliseconds(static_cast<int64_t>((s > 0 && s < 86400 ? s : fallbackSeconds) * 1000));
    };
    t.connectTimeout = ms("analytics.connectTimeoutSeconds", 30);
    t.requestTimeout = ms("analytics.totalTimeoutSeconds", 100);
    t.transmissionInterval = ms("analytics.intervalSeconds", 5);
    t.dataDirectory = engine::Application::persistentDataPath();
    return c;
}

MatchStats StatsOf(const Board& b) {
    MatchStats m;
    // The match duration is the board's totalPlayTime, not its separate playTime.
    m.duration = b.totalPlayTime;
    m.saveMeCount = b.saveMeCount;
    m.pickups = b.pickups;
    m.score = b.score;
    m.jumps = b.jumpCount;
    m.flips = b.flipCount;
    m.longestStreak = b.longestStreak;
    m.maxHeight = b.maxHeight;
    m.doubledUp = b.gDoubledUp;
    m.pinataAvailable = b.gPinataAvailable;
    m.pinataCaught = b.gPinataCaught;
    // Not stored on the board: worked out from the score by the board's own rule, so the report
    // follows any change made there.
    m.bonusCoins = Board::BonusCoins(b.score);
    return m;
}

// Runs f on the analytics object if there is one, and otherwise drops the event silently. The
// instance is looked up at each call, so the callbacks below never hold a pointer to it that could
// go stale.
template <class F>
void Send(F&& f) {
    if (auto* t = SkaterTessaly::Instance()) f(*t);
}

// Installs the callbacks through which the game reports. They capture nothing, neither the game
// nor the analytics object, so they stay valid whichever of the two goes first. The wallet, run
// end and clock hooks belong to this GameState, so each new controller has to be wired again.
void WireGameFlows(GameState& game) {
    game.wallet.currencyFlow = [](const game::CurrencyFlow& flow) {
        Send([&](SkaterTessaly& t) {
            // The two enums travel as flags: 1 for Source and 0 for other movements, then 1 for
            // Gems and 0 for other currencies.
            t.SendCurrencyFlow(flow.movement == game::Movement::Source ? 1 : 0,
                               flow.currency == game::Currency::Gems ? 1 : 0, flow.amount, flow.context);
        });
    };
    game.runEnd.reportMatch = [](const Board& b) { Send([&](SkaterTessaly& t) { t.SendMatch(StatsOf(b)); }); };
    game.clockHooks.upgradeReport = [](const content::TrainingCompletion& c) {
        Send([&](SkaterTessaly& t) {
            t.SendUpgrade(c.itemType, c.iap_id, c.skill, c.level, c.cost, c.skipped, c.skipCurrency, c.skipAmount,
                          c.duplicates);
        });
    };
    game.clockHooks.dailyMissionReset = [] { Send([](SkaterTessaly& t) { t.SendDailyMissionReset(); }); };
    // Unlike the callbacks above, this one is registered with the consent module and not on the
    // game, so repeated wiring sets it again through the same function.
    consent::SetReporter([](std::string_view step, std::string_view result, std::string_view context) {
        Send([&](SkaterTessaly& t) { t.SendPrivacyPolicyConsent(step, result, context); });
    });
}

// Gathers the state of the analytics object and of its transport. t may be null: the session
// fields and the queue then read false, empty or 0, and lastTypes is an empty array, while the
// transport figures are still real.
JsonValue DumpAnalytics(const SkaterTessaly* t) {
    JsonObject o;
    const Tessaly& transport = Tessaly::Instance();
    o.Set("sessionOpen", JsonValue(t && t->sessionGuard));
    o.Set("sessionId", JsonValue(t ? t->sessionId : std::string()));
    o.Set("queued", JsonValue(static_cast<long long>(t ? t->QueuedCount() : 0)));
    o.Set("waiting", JsonValue(static_cast<long long>(transport.PendingEvents())));
    o.Set("sent", JsonValue(static_cast<long long>(transport.SentEvents())));
    // Taken from FailedCycles, whereas the sent and dropped figures beside it are event counts.
    o.Set("failed", JsonValue(static_cast<long long>(transport.FailedCycles())));
    o.Set("dropped", JsonValue(static_cast<long long>(transport.DroppedEvents())));
    o.Set("started", JsonValue(transport.Started()));
    JsonArray recent;
    if (t)
        for (const auto& type : t->RecentTypes()) recent.push_back(JsonValue(type));
    o.Set("lastTypes", JsonValue(std::move(recent)));
    return JsonValue(std::move(o));
}

}  // namespace

void AddAnalytics(engine::Scene& scene, GameState& game, Driver* driver) {
    Tessaly::SetDataDirectory(engine::Application::persistentDataPath());
    // Starts from the configuration in force and changes only the address, so its other settings
    // are kept.
    Vantor::Analytics::TessalyFillConfig fill = Vantor::Analytics::TessalyFill::Config();
    fill.countryServiceUrl = game.settings.countryLookupUrl;
    Vantor::Analytics::TessalyFill::Configure(fill);

    SkaterTessaly* hooks = SkaterTessaly::Instance();
    if (!hooks) {
        engine::GameObject* object = scene.CreateObject("SkaterTessaly");
        // The object stays inactive until both components exist and the configuration and host are
        // set; activated earlier, the analytics object could start with neither.
        object->SetActive(false);
        auto* host = object->AddComponent<GameAnalyticsHost>();
        hooks = object->AddComponent<SkaterTessaly>();
        hooks->config = ReadConfig();
        hooks->host.Set(*host);
        object->SetActive(true);
    }
    // Runs for a new and for an existing object alike; for the latter it replaces the previous
    // scene's controller.
    if (auto* host = hooks->gameObject()->GetComponent<GameAnalyticsHost>()) host->game = engine::Ref<GameState>(&game);
    WireGameFlows(game);
    // The instance is fetched at each dump, so the branch also works when the object has gone or
    // been replaced. The driver is optional.
    if (driver) driver->AddBranch("analytics", [] { return DumpAnalytics(SkaterTessaly::Instance()); });
}

}  // namespace app
