// The controller's store requests: products by id, paid in gems or granted
// for a rewarded advert. An item and its payment are saved by one profile
// save, so a stop at any moment keeps both or neither.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "game/GameState.h"
#include "game/GameUI.h"

using engine::Log;

namespace {
constexpr std::string_view kComplete = "purchase complete";

struct Bundle {
    std::string_view id;
    int gems;
    int coins;
};
constexpr std::array<Bundle, 4> kBundles = {{
    {"zorvane.iap.coins01", 2, 300},
    {"zorvane.iap.coins02", 7, 1200},
    {"zorvane.iap.coins03", 10, 2400},
    {"zorvane.iap.coins04", 15, 5000},
}};

std::string Lower(std::string_view id) {
    std::string out(id);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool Starts(std::string_view id, std::string_view prefix) {
    return id.substr(0, prefix.size()) == prefix;
}

// An item the player gets again: one more duplicate, or unlocked.
template <class Item>
void Grant(Item& item) {
    if (item.unlocked)
        item.duplicates = item.duplicates < INT_MAX ? item.duplicates + 1 : INT_MAX;
    else
        item.unlocked = true;
}
}  // namespace

void GameState::PurchaseItem(std::string_view requested) {
    // Catalogue ids are lower case; a request in capitals is the same product.
    const std::string id = Lower(requested);
    Log::Write("PurchaseItem " + id);
    GameUI* ui = gameUI;
    auto refresh = [this](int kind) {
        if (hooks.refreshUnlocked) hooks.refreshUnlocked(kind);
    };

    if (Starts(id, "zorvane.iap.pack01")) {
        if (wallet.packPurchased()) {
            Log::Write("PurchaseItem: the starter pack was already taken");
            return;
        }
        if (auto* c = data->GetCharacter(content::Data::kStarterCharacter)) Grant(*c);
        if (auto* b = data->GetBoard(content::Data::kStarterBoard)) Grant(*b);
        wallet.Apply({.coins = 1200, .gems = 6, .takePack = true, .context = "starter_pack"});
        refresh(1);
        refresh(2);
        if (ui) ui->ShowPurchaseDialogue(kComplete, "You purchased Starter Pack Enjoy", true);
        return;
    }

    if (Starts(id, "zorvane.iap.gems")) {
        wallet.num = 0;
        if (id == "zorvane.iap.gems04") {
            // The dialog comes with the reward, whenever the advert ends.
            RequestAdvert("WatchToGetGems", 2, [this] {
                OnCompleteGems();
                if (gameUI && wallet.num >= 1)
                    gameUI->ShowPurchaseDialogue(kComplete, "Gems were added to your balance.", true);
            });
        }
        return;
    }

    if (Starts(id, "zorvane.iap.coins")) {
        wallet.num2 = 0;
        const Bundle* bundle = nullptr;
        for (const auto& b : kBundles)
            if (Starts(id, b.id)) bundle = &b;
        if (!bundle) {
            SaveBase();
            return;
        }
        if (!wallet.CanAfford(0, bundle->gems)) {
            if (ui) ui->ShowNotEnoughCurrency();
            return;
        }
        if (wallet.Apply({.coins = bundle->coins, .gems = -bundle->gems, .context = "store"}))
            wallet.num2 = bundle->coins;
        if (ui && wallet.num2 >= 1) ui->ShowPurchaseDialogue(kComplete, "Coins were added to your balance.", true);
        return;
    }

    // Items: unlocked in memory, then the spend's save writes both at once.
    struct ItemKind {
        std::string_view prefix;
        int gems;
        int screen;  // 0 map, 1 skaters, 2 boards
    };
    for (const ItemKind kind : {ItemKind{"zorvane.iap.location", 7, 0}, ItemKind{"zorvane.iap.character", 5, 1},
                                ItemKind{"zorvane.iap.board", 4, 2}}) {
        if (!Starts(id, kind.prefix)) continue;
        bool* unlocked = nullptr;
        if (kind.screen == 0) {
            if (auto* l = data->GetLocation(id)) unlocked = &l->unlocked;
        } else if (kind.screen == 1) {
            if (auto* c = data->GetCharacter(id)) unlocked = &c->unlocked;
        } else if (auto* b = data->GetBoard(id)) {
            unlocked = &b->unlocked;
        }
        const bool isMap = kind.screen == 0;
        // A skater or board the catalogue lacks only closes the dialog.
        if (!unlocked && !isMap) {
            if (ui) ui->HidePurchaseDialogue();
            return;
        }
        if (!wallet.CanAfford(0, kind.gems)) {
            if (ui) ui->ShowNotEnoughCurrency();
            // The map keeps its purchase dialog open under the shortage dialog.
            if (ui && !isMap) ui->HidePurchaseDialogue();
            return;
        }
        if (!unlocked) {
            if (ui) ui->HidePurchaseDialogue();
            return;
        }
        const bool was = *unlocked;
        *unlocked = true;
        if (!wallet.SpendGems(kind.gems, "store")) {
            *unlocked = was;
            return;
        }
        refresh(kind.screen);
        if (ui) ui->HidePurchaseDialogue();
        return;
    }

    if (ui) ui->ShowPurchaseDialogue("purchase failed", "Purchase was cancelled.", true);
}

void GameState::OnCompleteGems() {
    wallet.num = 24;
    wallet.AddGems(24, "store");
}

void GameState::OnCompleteWatching() {
    // A reward handler the presenter may call by name; the game never does.
    wallet.AddCoins(5000, "ad_reward");
}

void GameState::VerificationInfoDelegate(const PurchaseVerification& info) {
    if (info.state != "passed") return;
    reportRevenue(settings.revenueEventToken, wallet.adjustValue, wallet.adjustCurrency);
}
