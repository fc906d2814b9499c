#pragma once
// Awarding a prize in its dialog: what the vending and challenge box dialogs
// show (name, headline term and type word, duplicate line, which buttons),
// crediting currency prizes when the dialog opens, and what their buttons do
// to the selection. The machine and the box have
// already unlocked the item or added the duplicate.
#include <string>

#include "content/Data.h"
#include "content/PrizeType.h"
#include "core/GameStateEnum.h"
#include "game/Wallet.h"

namespace prizes {

using content::Prize;
using content::prizeType;

inline constexpr std::string_view kHeadlineNew = "You have received new location";
inline constexpr std::string_view kHeadlineError = "ERROR! Prize id is NULL!";
inline constexpr std::string_view kHeadlineBoardDuplicate =
    "You already have this skateboard so you unlocked FREE UPGRADE";
inline constexpr std::string_view kHeadlineSkaterDuplicate =
    "You already have this character so you unlocked FREE UPGRADE";
inline constexpr std::string_view kExtraBoardDuplicate = "Improve performance by upgrading your board";
inline constexpr std::string_view kExtraSkaterDuplicate = "Improve performance by upgrading your character";

struct PrizeDialogView {
    bool error = false;  // headline is kHeadlineError as plain text, name empty
    std::string name;
    bool showName = true;
    std::string headlineTerm;  // with VALUE = the translated type word
    std::string typeWord;      // "skateboard", "character", "trick", "location", "coins", "gem(s)"
    bool showExtraInfo = false;
    std::string extraInfoTerm;
    std::string manageLabel;  // "USE NOW" or "OK"
    bool showOK = false, showSpinAgain = false, showManage = false, showUpgradeNow = false,
         showUpgradeNowFTUE = false;
    bool showCoins = false, showGems = false;
    int amount = 0;  // coins or gems shown
    bool showModel = false, showImage = false;  // a 3D model (board, skater, trick) or the location icon
    int boardId = -1, characterId = -1;         // the duplicated item to upgrade
};

// Opens the vending prize: credits a coin prize once, here. Buttons follow the
// paid spins so far and the upgrade tutorial.
PrizeDialogView ShowVendingPrize(const content::Data& data, game::Wallet& wallet, const Prize& prize, int coinsValue,
                                 bool upgradeTutorialComplete);
// Opens the challenge box prize: credits coins or gems once, here.
PrizeDialogView ShowChallengePrize(const content::Data& data, game::Wallet& wallet, const Prize& prize);

// What a dialog button leads to (after the dialog has closed and saved).
struct PrizeAction {
    gameState next = gameState::None;  // None: stay where the dialog was
    bool resetBoard = false;           // the skater-on-board starts over
    bool reloadEnvironment = false;
    int viewId = -1;  // the board or skater to bring into view
};
// "USE NOW": selects the board, skater or location.
PrizeAction UseNow(content::Data& data, const Prize& prize);
// Go and upgrade the duplicated board or skater.
PrizeAction UpgradeNow(const PrizeDialogView& view);

}  // namespace prizes
