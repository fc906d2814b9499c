// What the prize dialogs show and credit, and their buttons' effects.
#include <gtest/gtest.h>

#include "content/Data.h"
#include "prizes/PrizeAward.h"

namespace prizes {
namespace {

// Each test gets fresh data and a fresh wallet with no spins counted. PaidSpins raises that count,
// which the vending dialog reads to choose its buttons.
struct Dialog : ::testing::Test {
    content::Data data;
    game::Wallet wallet;
    void PaidSpins(int n) {
        for (int i = 0; i < n; ++i) wallet.CountSpin();
    }
};

TEST_F(Dialog, BeforeTheFirstPaidSpinOnlyOkIsShownEvenForADuplicate) {
    data.boards[0].duplicates = 1;
    // The 30 is what a coin prize would pay, so it plays no part for a board; true means the
    // upgrade tutorial is done. With no paid spin, the duplicate is still announced as new.
    PrizeDialogView v = ShowVendingPrize(data, wallet, {prizeType::Skateboard, "zorvane.iap.board01", false, 0}, 30, true);
    EXPECT_TRUE(v.showOK);
    EXPECT_FALSE(v.showManage || v.showUpgradeNow || v.showUpgradeNowFTUE || v.showSpinAgain || v.showExtraInfo);
    EXPECT_EQ(v.headlineTerm, kHeadlineNew);
    EXPECT_EQ(v.typeWord, "skateboard");
    EXPECT_EQ(v.name, "标准板");
    // Index 0 is a real board, so -1 stands for no board to upgrade.
    EXPECT_EQ(v.boardId, -1);
}

TEST_F(Dialog, ADuplicateAfterPaidSpinsOffersTheFreeUpgrade) {
    PaidSpins(1);
    data.boards[0].duplicates = 1;
    const content::Prize dup{prizeType::Skateboard, "zorvane.iap.board01", false, 0};
    PrizeDialogView v = ShowVendingPrize(data, wallet, dup, 30, true);
    EXPECT_EQ(v.headlineTerm, kHeadlineBoardDuplicate);
    EXPECT_TRUE(v.showExtraInfo);
    EXPECT_EQ(v.extraInfoTerm, kExtraBoardDuplicate);
    EXPECT_TRUE(v.showUpgradeNow && v.showSpinAgain);
    EXPECT_FALSE(v.showManage || v.showUpgradeNowFTUE || v.showOK);
    PrizeAction up = UpgradeNow(v);
    EXPECT_EQ(up.next, gameState::Board);
    // The view carries the index of the board, and UpgradeNow hands it on: board01 is boards[0].
    EXPECT_EQ(up.viewId, 0);

    // The upgrade tutorial not yet done: only its first-use button.
    v = ShowVendingPrize(data, wallet, dup, 30, false);
    EXPECT_TRUE(v.showUpgradeNowFTUE);
    EXPECT_FALSE(v.showManage || v.showUpgradeNow || v.showSpinAgain);

    // A new skater: use it now.
    v = ShowVendingPrize(data, wallet, {prizeType::Character, "zorvane.iap.character03", true, 0}, 30, true);
    EXPECT_EQ(v.headlineTerm, kHeadlineNew);
    EXPECT_EQ(v.typeWord, "character");
    EXPECT_EQ(v.manageLabel, "USE NOW");
    EXPECT_TRUE(v.showManage);
    EXPECT_FALSE(v.showUpgradeNow || v.showExtraInfo);
    // This view offers no upgrade, so UpgradeNow must not lead to any screen.
    EXPECT_EQ(UpgradeNow(v).next, gameState::None);
}

TEST_F(Dialog, CoinsAreCreditedOnceWhenShownAndAMissingPrizeIsAnError) {
    PaidSpins(2);
    PrizeDialogView v = ShowVendingPrize(data, wallet, {prizeType::Coins, "coins", false, 0}, 42, true);
    // Building the view is what pays the coins. UseNow gets no wallet, so pressing the button
    // cannot pay them a second time.
    EXPECT_EQ(wallet.coinsCount(), 42);
    EXPECT_TRUE(v.showCoins);
    EXPECT_FALSE(v.showName);
    EXPECT_EQ(v.amount, 42);
    EXPECT_EQ(v.manageLabel, "OK");
    EXPECT_EQ(v.typeWord, "coins");
    EXPECT_EQ(UseNow(data, {prizeType::Coins, "coins", false, 0}).next, gameState::None);

    // Neither prize can be resolved. Even the one typed Coins must credit nothing, which the final
    // balance of 42 confirms.
    for (const content::Prize& bad : {content::Prize{prizeType::Coins, "", false, 0},
                                      content::Prize{prizeType::Skateboard, "zorvane.iap.board99", false, 0}}) {
        v = ShowVendingPrize(data, wallet, bad, 42, true);
        EXPECT_TRUE(v.error);
        EXPECT_EQ(v.headlineTerm, kHeadlineError);
        EXPECT_EQ(v.name, "");
        EXPECT_TRUE(v.showSpinAgain);  // as the spin count set them
    }
    EXPECT_EQ(wallet.coinsCount(), 42);
}

TEST_F(Dialog, TheChallengeBoxCreditsCurrencyAndBuildsOnlyBoardsAndSkaters) {
    // Here the amount comes from the prize itself, its last field, and not from a separate
    // argument as in the vending dialog.
    PrizeDialogView v = ShowChallengePrize(data, wallet, {prizeType::Gems, "gems", false, 2});
    EXPECT_EQ(wallet.goldCount(), 2);
    EXPECT_TRUE(v.showGems);
    EXPECT_EQ(v.amount, 2);
    EXPECT_EQ(v.typeWord, "gem(s)");
    // No spin has been counted in this test, yet the button shows: the rule that leaves only OK
    // before the first paid spin belongs to the vending dialog.
    EXPECT_TRUE(v.showManage);
    ShowChallengePrize(data, wallet, {prizeType::Coins, "coins", false, 60});
    EXPECT_EQ(wallet.coinsCount(), 60);

    data.characters[0].duplicates = 1;
    v = ShowChallengePrize(data, wallet, {prizeType::Character, "zorvane.iap.character01", false, 1});
    EXPECT_EQ(v.headlineTerm, kHeadlineSkaterDuplicate);
    // Unlike a vending duplicate, this one shows no extra info line.
    EXPECT_FALSE(v.showManage || v.showExtraInfo);
    EXPECT_TRUE(v.showUpgradeNow);
    EXPECT_EQ(UpgradeNow(v).next, gameState::Character);

    v = ShowChallengePrize(data, wallet, {prizeType::Trick, "zorvane.iap.trick02", true, 0});
    // A trick is not looked up by this dialog, so both texts remain these fixed words.
    EXPECT_EQ(v.name, "Name");
    EXPECT_EQ(v.typeWord, "Type");
}

TEST_F(Dialog, UseNowSelectsTheItem) {
    PrizeAction a = UseNow(data, {prizeType::Location, "zorvane.iap.location10", true, 0});
    EXPECT_EQ(data.selectedLocationId, 9);
    // A new location needs the surroundings loaded again and the board reset, whereas choosing a
    // board below leaves the environment as it is.
    EXPECT_TRUE(a.reloadEnvironment && a.resetBoard);
    EXPECT_EQ(a.next, gameState::MainMenu);
    a = UseNow(data, {prizeType::Skateboard, "zorvane.iap.board28", true, 0});
    EXPECT_EQ(data.selectedBoardId, 27);
    EXPECT_FALSE(a.reloadEnvironment);
    UseNow(data, {prizeType::Character, "zorvane.iap.character06", true, 0});
    // Do not derive an index from the number in the id: location10 gives 9 and board28 gives 27,
    // but character06 gives 4, not 5.
    EXPECT_EQ(data.selectedCharacterId, 4);
    EXPECT_EQ(UseNow(data, {prizeType::Trick, "zorvane.iap.trick02", true, 0}).next, gameState::MainMenu);
}

}  // namespace
}  // namespace prizes
