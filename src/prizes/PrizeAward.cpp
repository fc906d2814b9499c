/*
 * Turns a drawn prize into the view its dialog shows, and a pressed button into the next state.
 * ShowVendingPrize and ShowChallengePrize first reject an empty id, then credit a currency prize
 * or describe an item, and last look for a duplicate to choose headline and buttons. The ids that
 * the duplicate check leaves in the view are what UpgradeNow later reads. The Show calls pay out
 * each time they run, so call them once per prize and keep the view.
 */
#include "prizes/PrizeAward.h"

namespace prizes {

namespace {

// Fills the view from any catalogue item with a name; a null item leaves the view untouched, so
// the caller can still turn it into the error view.
template <class Item>
bool Named(const Item* item, const char* typeWord, bool image, PrizeDialogView& v) {
    if (!item) return false;
    v.name = item->name;
    v.typeWord = typeWord;
    (image ? v.showImage : v.showModel) = true;
    v.manageLabel = "USE NOW";
    return true;
}

// Name and type word of an item prize; false when the catalogue has no such
// item. The box builds no trick or location: they take the fallback.
bool Describe(const content::Data& data, const Prize& prize, bool boxPrize, PrizeDialogView& v) {
    const std::string_view id(prize.id);
    switch (prize.type) {
        case prizeType::Skateboard:
            return Named(data.GetBoard(id), "skateboard", false, v);
        case prizeType::Character:
            return Named(data.GetCharacter(id), "character", false, v);
        case prizeType::Trick:
            // A box trick or location breaks out to the placeholder words below and still returns
            // true, so it is not treated as an error.
            if (!boxPrize) return Named(data.GetTrick(id), "trick", false, v);
            break;
        case prizeType::Location:
            if (!boxPrize) return Named(data.GetLocation(id), "location", true, v);
            break;
        default:
            break;
    }
    v.name = "Name";
    v.typeWord = "Type";
    return true;
}

// Works on a copy of the view built so far, so button flags that were set before the failure stay
// as they are.
PrizeDialogView Error(PrizeDialogView v) {
    v.error = true;
    v.name.clear();
    v.headlineTerm = kHeadlineError;
    return v;
}

// A board or skater prize that is not new names the item to upgrade; true
// when it holds a duplicate to spend.
bool Duplicate(const content::Data& data, const Prize& prize, PrizeDialogView& v) {
    if (prize.isNew) return false;
    const std::string_view id(prize.id);
    if (prize.type == prizeType::Skateboard) {
        const content::Board* b = data.GetBoard(id);
        if (!b) return false;
        // The id and texts are written before the duplicates are counted. A false result can
        // therefore still leave them in v, which is why callers pass a copy and pick what they
        // need.
        v.boardId = b->id;
        v.headlineTerm = kHeadlineBoardDuplicate;
        v.extraInfoTerm = kExtraBoardDuplicate;
        return b->duplicates >= 1;
    }
    if (prize.type == prizeType::Character) {
        const content::Character* c = data.GetCharacter(id);
        if (!c) return false;
        v.characterId = c->id;
        v.headlineTerm = kHeadlineSkaterDuplicate;
        v.extraInfoTerm = kExtraSkaterDuplicate;
        return c->duplicates >= 1;
    }
    return false;
}

}  // namespace

PrizeDialogView ShowVendingPrize(const content::Data& data, game::Wallet& wallet, const Prize& prize, int coinsValue,
                                 bool upgradeTutorialComplete) {
    PrizeDialogView v;
    // Zero paid spins so far means the simple dialog with just OK; otherwise OK gives way to the
    // other buttons, sorted out below.
    const bool paidBefore = wallet.spinCount() > 0;
    v.showOK = !paidBefore;
    v.showSpinAgain = v.showManage = v.showUpgradeNow = paidBefore;
    // Must stay ahead of the credit: a prize without an id pays nothing.
    if (prize.id.empty()) return Error(v);

    if (prize.type == prizeType::Coins) {
        wallet.AddCoins(coinsValue, "vending_machine");
        v.showName = false;
        v.showCoins = true;
        v.amount = coinsValue;
        v.manageLabel = "OK";
        v.typeWord = "coins";
    } else if (!Describe(data, prize, false, v)) {
        return Error(v);  // an id the catalogue does not know
    }
    v.headlineTerm = kHeadlineNew;

    if (!paidBefore) {
        // With no paid spin yet the duplicate check is skipped too, so boardId and characterId
        // stay -1.
        v.showExtraInfo = v.showManage = v.showUpgradeNow = v.showUpgradeNowFTUE = false;
        return v;
    }
    // Tried on a copy, because a board with 0 duplicates would otherwise keep the duplicate
    // headline although there is nothing to spend.
    PrizeDialogView dup = v;
    if (Duplicate(data, prize, dup)) {
        v = dup;
        v.showExtraInfo = true;
        if (upgradeTutorialComplete) {
            v.showManage = false;
            v.showUpgradeNow = true;
        } else {
            // Until the upgrade tutorial is complete, its own upgrade button is the sole one left,
            // so the player cannot spin on or leave the upgrade aside.
            v.showUpgradeNowFTUE = true;
            v.showManage = v.showUpgradeNow = v.showSpinAgain = false;
        }
        return v;
    }
    // The ids are kept even with nothing to spend; headline and extra line stay those of a new
    // prize.
    v.boardId = dup.boardId;
    v.characterId = dup.characterId;
    v.showExtraInfo = false;
    v.showManage = true;
    v.showUpgradeNow = false;
    return v;
}

PrizeDialogView ShowChallengePrize(const content::Data& data, game::Wallet& wallet, const Prize& prize) {
    PrizeDialogView v;
    if (prize.id.empty()) return Error(v);
    if (prize.type == prizeType::Coins) {
        // The box pays the amount carried by the prize, while the vending dialog is handed its
        // coin value separately.
        wallet.AddCoins(prize.amount, "challenge_box");
        v.showName = false;
        v.showCoins = true;
        v.amount = prize.amount;
        v.manageLabel = "OK";
        v.typeWord = "coins";
    } else if (prize.type == prizeType::Gems) {
        wallet.AddGems(prize.amount, "challenge_box");
        v.showName = false;
        v.showGems = true;
        v.amount = prize.amount;
        v.manageLabel = "OK";
        v.typeWord = "gem(s)";
    } else if (!Describe(data, prize, true, v)) {
        return Error(v);
    }
    v.headlineTerm = kHeadlineNew;
    PrizeDialogView dup = v;
    const bool spend = Duplicate(data, prize, dup);
    v.boardId = dup.boardId;
    v.characterId = dup.characterId;
    // Only the headline changes for a duplicate here; the extra line is not carried over. USE NOW
    // and the upgrade button exclude each other.
    if (spend) v.headlineTerm = dup.headlineTerm;
    v.showManage = !spend;
    v.showUpgradeNow = spend;
    return v;
}

PrizeAction UseNow(content::Data& data, const Prize& prize) {
    // The default action has next None, so an id the catalogue does not know changes no selection
    // and stays put.
    PrizeAction a;
    const std::string_view id(prize.id);
    switch (prize.type) {
        case prizeType::Skateboard:
            if (const content::Board* b = data.GetBoard(id)) {
                data.selectedBoardId = b->id;
                a = {gameState::MainMenu, true, false, -1};
            }
            break;
        case prizeType::Character:
            if (const content::Character* c = data.GetCharacter(id)) {
                data.selectedCharacterId = c->id;
                a = {gameState::MainMenu, true, false, -1};
            }
            break;
        case prizeType::Trick:
            a.next = gameState::MainMenu;  // already unlocked and in the deck
            break;
        case prizeType::Location:
            if (const content::Location* l = data.GetLocation(id)) {
                data.selectedLocationId = l->id;
                // The third value reloads the environment, which a location needs and a board or
                // skater does not.
                a = {gameState::MainMenu, true, true, -1};
            }
            break;
        default:
            break;
    }
    return a;
}

PrizeAction UpgradeNow(const PrizeDialogView& view) {
    // -1 marks an unset id, so 0 is a valid item. With neither id set, the empty action leads
    // nowhere.
    if (view.boardId >= 0) return {gameState::Board, false, false, view.boardId};
    if (view.characterId >= 0) return {gameState::Character, false, false, view.characterId};
    return {};
}

}  // namespace prizes
