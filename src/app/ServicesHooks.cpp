/*
 * Connects the rating, news feed and company page services to the game's own dialogs, and reports
 * their state to the driver. AddServices creates one object holding the services and two watches,
 * then WireRate and WireNews fill the service hooks with callbacks into the UI. A dialog's result
 * travels back through DialogWatch, which polls until the panel is no longer shown and then calls
 * the service. The callbacks hold engine::Ref handles and test them before use, since they can run
 * long after the wiring.
 */
#include "app/ServicesHooks.h"

#include <functional>
#include <vector>

#include "app/Config.h"
#include "app/Driver.h"
#include "core/Json.h"
#include "core/JsonValue.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "services/CompanyInfo.h"
#include "services/Newsfeed.h"
#include "services/QoModule.h"
#include "services/Rate.h"
#include "services/TestQoServices.h"
#include "screens/UIMainMenu.h"
#include "screens/UINewsfeed.h"

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {
namespace {

// Runs an answer once the dialog it waits for has closed.
class DialogWatch : public engine::Component {
public:
    // Polled on each Update while an answer is pending, so it must be cheap and free of side
    // effects.
    std::function<bool()> closed;
    std::function<void()> then;
    void Update() override {
        if (!then || !closed || !closed()) return;
        // The callback is moved out and cleared before it runs, so it fires once, and a callback
        // that opens another dialog can set a new one without it being wiped afterwards.
        auto f = std::move(then);
        then = nullptr;
        f();
    }
};

void ConfigureModule() {
    auto& module = services::QoModule::Instance();
    if (!module.Available()) return;
    const std::string feed =
        Config::GetString("services.newsfeedFile", engine::Assets::Root() + "/Config/newsfeed.json");
    // Entry points are looked up by name, and one the module does not export is skipped without
    // stopping the other.
    if (auto configure = module.Function<void (*)(const char*, const char*, uint32_t, const char*)>(
            "qo_desktop_configure"))
        configure(engine::Application::persistentDataPath().c_str(), feed.c_str(),
                  engine::Application::isHeadless() ? 0u : 1u, Config::GetString("applicationVersion", "1.0").c_str());
    if (auto pages = module.Function<void (*)(const char*, const char*, const char*, const char*, const char*)>(
            "qo_desktop_setPages")) {
        // Named strings keep the c_str() pointers below valid for the whole call.
        const std::string support = Config::GetString("companyPages.support");
        const std::string more = Config::GetString("companyPages.moreGames");
        const std::string corporate = Config::GetString("companyPages.corporate");
        const std::string privacy = Config::GetString("companyPages.privacy");
        const std::string terms = Config::GetString("companyPages.terms");
        pages(support.c_str(), more.c_str(), corporate.c_str(), privacy.c_str(), terms.c_str());
    }
}

// The feed's messages as the board's items.
std::vector<screens::NewsItem> BoardItems() {
    auto copy = services::QoModule::Instance().Function<uint32_t (*)(char*, uint32_t)>("qo_desktop_newsfeedMessages");
    if (!copy) return {};
    // The first call passes no buffer and only asks for the length; one more byte leaves room for
    // a terminator. With a length of 120 the buffer gets 121 bytes, and the second call's result
    // trims it back to 120.
    std::string buffer(copy(nullptr, 0) + 1, '\0');
    buffer.resize(copy(buffer.data(), static_cast<uint32_t>(buffer.size())));
    JsonValue list;
    if (!Vantor::Core::Json::TryDeserialize(buffer, list) || !list.IsArray()) return {};
    std::vector<screens::NewsItem> items;
    for (const auto& m : *list.AsArray()) {
        // A missing title or body becomes an empty string and a missing urgent flag counts as
        // false, so an incomplete message still gets its row.
        const auto* title = m.Find("title");
        const auto* body = m.Find("body");
        const auto* urgent = m.Find("urgent");
        items.push_back({title ? title->AsString() : std::string(), body ? body->AsString() : std::string(),
                         urgent && urgent->AsBool()});
    }
    return items;
}

void WireRate(services::GameRate& rate, GameUI& ui, GameState& game, DialogWatch& watch) {
    engine::Ref<GameUI> uiRef(&ui);
    engine::Ref<GameState> gameRef(&game);
    engine::Ref<DialogWatch> watchRef(&watch);
    rate.showGamePrompt = [uiRef, gameRef, watchRef](services::Action rateAction, services::Action cancel) {
        GameUI* u = uiRef.get();
        DialogWatch* w = watchRef.get();
        if (!u || !w) {
            // Without a UI or a watch nobody could answer, so the service gets its cancel at once
            // instead of waiting forever.
            if (cancel) cancel();
            return;
        }
        // Remembered before the dialog opens, because only a change from unrated to rated while it
        // is open counts as a rating. A player who had already rated therefore ends in cancel.
        const bool ratedBefore = gameRef && gameRef->rated;
        if (auto* d = u->panelAs<UIDialogue>("UIRateUs")) d->Show();  // on its question
        u->OpenDialogue("UIRateUs");
        // A destroyed UI counts as closed, so the service still gets an answer. The panel must
        // report itself shown by the watch's next Update, or the answer would run immediately.
        w->closed = [uiRef] { return !uiRef || !uiRef->Shown("UIRateUs"); };
        w->then = [gameRef, ratedBefore, rateAction, cancel] {
            const bool rated = gameRef && gameRef->rated && !ratedBefore;
            if (rated && rateAction) rateAction();
            if (!rated && cancel) cancel();
        };
    };
}

void WireNews(services::HalvernNewsfeed& feed, GameUI& ui, DialogWatch& watch) {
    engine::Ref<GameUI> uiRef(&ui);
    engine::Ref<DialogWatch> watchRef(&watch);
    feed.hooks.board = [uiRef, watchRef](bool open) {
        GameUI* u = uiRef.get();
        auto* board = u ? u->panelAs<screens::UINewsfeed>("UINewsfeed") : nullptr;
        // Only opening is handled here; a request to close leaves the panel as it is.
        if (!board || !open) return;
        board->Open(BoardItems());
        // Closing the board is the service's dismissal.
        if (auto* w = watchRef.get()) {
            w->closed = [uiRef] { return !uiRef || !uiRef->Shown("UINewsfeed"); };
            w->then = [] {
                // The manager is looked up when the board closes, not captured at wiring time, so
                // a manager that has gone is simply skipped.
                if (auto* n = services::NewsfeedManager::instance) n->DismissBoard();
            };
        }
    };
    // The main menu's news entry: shown while the feed has news, its unread
    // count, and its button opens the board.
    auto menu = [uiRef]() -> screens::UIMainMenu* {
        // Looked up on every call, so the two hooks below do nothing while there is no main menu
        // panel.
        return uiRef ? uiRef->panelAs<screens::UIMainMenu>("UIMainMenu") : nullptr;
    };
    feed.hooks.showNewsButton = [menu](bool shown) {
        if (auto* m = menu()) m->NewsfeedOn(shown);
    };
    feed.hooks.refreshCounter = [menu](int unread) {
        if (auto* m = menu()) m->NewsCount(unread);
    };
    // Unlike the hooks, these button callbacks are set once, on the menu that exists during
    // wiring.
    if (auto* m = menu()) {
        m->openNewsfeed = [] {
            if (auto* n = services::NewsfeedManager::instance) n->ShowBoard();
        };
        m->rateTest = [] {
            if (auto* r = services::RateManager::instance) r->ShowPopupOnConditions();
        };
    }
}

JsonValue DumpServices() {
    JsonObject o;
    o.Set("module", JsonValue(services::QoModule::Instance().Available()));
    JsonObject rate;
    // When a manager is absent its section stays an empty object, so the top-level keys are the
    // same in every dump.
    if (auto* r = services::RateManager::instance) {
        rate.Set("showing", JsonValue(r->IsShowingPopup()));
        rate.Set("shownThisVersion", JsonValue(r->numPopupsShownInCurrentVersion));
        rate.Set("canShow", JsonValue(r->implementation && r->implementation->CanShowRatePopup()));
    }
    o.Set("rate", JsonValue(std::move(rate)));
    JsonObject feed;
    if (auto* n = services::NewsfeedManager::instance) {
        feed.Set("running", JsonValue(n->IsRunning()));
        feed.Set("unread", JsonValue(n->UnreadNews()));
        feed.Set("urgent", JsonValue(n->UnreadUrgents()));
        feed.Set("total", JsonValue(n->TotalNews()));
        feed.Set("showing", JsonValue(n->IsShowingNewsfeed()));
    }
    o.Set("news", JsonValue(std::move(feed)));
    JsonArray pages;
    if (auto* c = services::CompanyInfoManager::Instance())
        for (const auto& p : c->asked()) pages.push_back(JsonValue(p));
    o.Set("pages", JsonValue(std::move(pages)));
    return JsonValue(std::move(o));
}

}  // namespace

void AddServices(engine::Scene& scene, GameState& game, Driver* driver) {
    // An existing rate manager means the services are already in place, so calling again for
    // another scene adds no second set.
    if (!services::RateManager::instance && game.gameUI) {
        ConfigureModule();
        engine::GameObject* object = scene.CreateObject("QoServices");
        // The object stays inactive until the hooks are wired, so it does not go active with half
        // of its callbacks unset.
        object->SetActive(false);
        // Each dialog has its own watch, as a watch holds a single pending answer and a shared one
        // would let the news board overwrite the rating prompt's.
        auto* rateWatch = object->AddComponent<DialogWatch>();
        auto* newsWatch = object->AddComponent<DialogWatch>();
        auto* rate = object->AddComponent<services::GameRate>();
        auto* feed = object->AddComponent<services::HalvernNewsfeed>();
        object->AddComponent<services::CompanyInfoManager>();
        if (Config::GetBool("developmentBuild", false)) object->AddComponent<services::TestQoServices>();
        WireRate(*rate, *game.gameUI, game, *rateWatch);
        WireNews(*feed, *game.gameUI, *newsWatch);
        object->SetActive(true);
    }
    // Registered even when no services were added; the dump finds the managers at the time it is
    // asked.
    if (driver) driver->AddBranch("services", [] { return DumpServices(); });
}

}  // namespace app
