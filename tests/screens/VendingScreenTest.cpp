#include <random>

#include "ScreensFixture.h"
#include "engine/core/WallClock.h"
#include "screens/UIPrizeDialogue.h"
#include "screens/UIVending.h"

using namespace screenstest;
using S = gameState;

namespace {
constexpr int kSpinFrames = 60 * 4;  // the reel and its hold, 3.7 s, with room

struct Machine {
    Launch& run;
    screens::UIVending& vending;
    screens::UIPrizeDialogue& prize;
    explicit Machine(Launch& r)
        : run(r),
          vending(*r.ui().panelAs<screens::UIVending>("UIVending")),
          prize(*r.ui().panelAs<screens::UIPrizeDialogue>("UIPrizeDialogue")) {}
    GameState& gs() { return run.game(); }
    void Balances(int coins, int gems) {
        gs().wallet.SpendCoins(gs().wallet.coinsCount());
        gs().wallet.SpendGems(gs().wallet.goldCount());
        gs().wallet.AddCoins(coins);
        gs().wallet.AddGems(gems);
    }
    // The free spin waits an hour, so the paid button is the one shown.
    void FreeSpinLater() { gs().freeSpinTime = engine::WallClock::UtcNow().AddSeconds(3600); }
    bool Open(S from = S::MainMenu) {
        run.ui().ChangeState(from);
        run.ui().ChangeState(S::Vending);
        run.Frames(70);  // the machine's entry
        return GameState::currentGameState == S::Vending;
    }
    bool Dialog(const char* name) { return run.ui().panelAs<UIDialogue>(name)->IsOpen(); }
    bool ToPrize() {
        return run.FramesUntil([this] { return prize.IsOpen() && !vending.spinning(); }, kSpinFrames);
    }
};
}  // namespace

// The paid spin at its exact price, one coin short with and without a gem,
// and the gem spin through its offer.
TEST_F(Screens, PaidSpinsAtTheirPriceBoundaries) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Machine m(run);
    m.FreeSpinLater();
    ASSERT_TRUE(m.Open());
    const int price = m.gs().GetSpinCost();
    ASSERT_TRUE(m.vending.buttonSpin->activeInHierarchy());
    EXPECT_FALSE(m.vending.buttonFreeSpin->activeInHierarchy());

    m.Balances(price - 1, 0);
    ASSERT_TRUE(run.Press("UIVending/panel/buttonSpin"));
    EXPECT_TRUE(m.Dialog("UINotEnoughCoins"));
    EXPECT_FALSE(m.vending.spinning());
    EXPECT_EQ(m.gs().wallet.coinsCount(), price - 1);
    run.ui().panelAs<UIDialogue>("UINotEnoughCoins")->Close();

    m.Balances(price - 1, 1);
    ASSERT_TRUE(run.Press("UIVending/panel/buttonSpin"));
    ASSERT_TRUE(m.Dialog("UISpinWithCash"));
    EXPECT_FALSE(m.vending.spinning());
    run.Frames(20);  // its pop-in
    ASSERT_TRUE(run.Press("UISpinWithCash/dialogue/ButtonConfirm"));
    EXPECT_FALSE(m.Dialog("UISpinWithCash"));
    EXPECT_TRUE(m.vending.spinning());
    EXPECT_EQ(m.gs().wallet.goldCount(), 0);
    EXPECT_EQ(m.gs().wallet.coinsCount(), price - 1);
    EXPECT_EQ(m.gs().wallet.spinCount(), 1);
    // Nothing to press while the reel turns: no spin, no way out.
    EXPECT_FALSE(m.vending.buttonSpin->activeInHierarchy());
    EXPECT_FALSE(m.vending.buttonBack->activeInHierarchy());
    ASSERT_TRUE(m.ToPrize());
    EXPECT_TRUE(m.vending.lastSpin().award.gold);
    run.Frames(20);
    ASSERT_TRUE(run.Press("UIPrizeDialogue/dialogue/buttons/buttonSpinAgain"));
    // Spin again with one coin short and no gem: the coin dialog, nothing taken.
    EXPECT_FALSE(m.vending.spinning());
    EXPECT_TRUE(m.Dialog("UINotEnoughCoins"));
    run.ui().panelAs<UIDialogue>("UINotEnoughCoins")->Close();

    const int second = m.gs().GetSpinCost();
    m.Balances(second, 0);
    ASSERT_TRUE(run.Press("UIVending/panel/buttonSpin"));
    EXPECT_TRUE(m.vending.spinning());
    EXPECT_EQ(m.gs().wallet.coinsCount(), 0);
    EXPECT_EQ(m.vending.lastSpin().any, true);
    ASSERT_TRUE(m.ToPrize());
    EXPECT_EQ(m.vending.lastSpin().award.spinCost, second);
}

// The back key and leaving the screen while the reel turns: the key does
// nothing, leaving awards the spin at once, and the free spin's clock moves on
// so it cannot be had twice.
TEST_F(Screens, LeavingMidSpinAwardsItOnce) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Machine m(run);
    m.gs().freeSpinTime = engine::WallClock::UtcNow().AddSeconds(-1);
    ASSERT_TRUE(m.Open(S::GameOver));
    EXPECT_EQ(m.vending.previousGameState(), S::GameOver);
    ASSERT_TRUE(run.Press("UIVending/panel/buttonFreeSpin"));
    ASSERT_TRUE(m.vending.spinning());
    run.Frames(30);
    run.Key(engine::KeyCode::Escape);
    EXPECT_EQ(GameState::currentGameState, S::Vending);
    EXPECT_TRUE(m.vending.spinning());

    run.ui().ChangeState(S::MainMenu);
    EXPECT_FALSE(m.vending.spinning());
    EXPECT_TRUE(m.prize.IsOpen());
    EXPECT_EQ(m.gs().prizesWonCount, 1);  // the scripted trick, shown
    EXPECT_GT(m.gs().freeSpinTime, engine::WallClock::UtcNow());
    run.Frames(kSpinFrames);  // the abandoned sequence does not come back
    EXPECT_EQ(m.gs().prizesWonCount, 1);
    m.prize.ButtonOK();
    EXPECT_FALSE(m.prize.IsOpen());
    EXPECT_EQ(engine::Prefs::GetInt("prizesWonCount", 0), 1);  // the close saved it
    // One reminder of the next free spin, a day on.
    int reminders = 0;
    for (const auto& n : m.gs().scheduledNotifications) reminders += n.type == 0 && n.minutes == 1440 ? 1 : 0;
    EXPECT_EQ(reminders, 1);

    // Back on the machine: the paid spin is offered, the free one is spent.
    ASSERT_TRUE(m.Open());
    EXPECT_TRUE(m.vending.buttonSpin->activeInHierarchy());
    EXPECT_FALSE(m.vending.buttonFreeSpin->activeInHierarchy());
    EXPECT_TRUE(m.vending.buttonBack->activeInHierarchy());
    m.vending.ButtonSpin(true);
    EXPECT_FALSE(m.vending.spinning());
    // The back button returns to where the machine was opened from; from the
    // store, after an earlier visit from the result, to the menu.
    ASSERT_TRUE(m.Open(S::GameOver));
    m.vending.ButtonBack();
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
    ASSERT_TRUE(m.Open(S::Store));
    m.vending.ButtonBack();
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
}

// The prize dialog's buttons follow the paid spins and the upgrade tutorial,
// and every one of them closes the dialog.
TEST_F(Screens, PrizeDialogButtonsFollowThePaidSpins) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Machine m(run);
    ASSERT_TRUE(m.Open());
    content::Data& data = *m.gs().data;
    const content::Board& owned = data.boards.front();
    ASSERT_TRUE(owned.unlocked);
    auto visible = [&] {
        std::string v;
        for (auto* b : {m.prize.buttonOK, m.prize.buttonSpinAgain, m.prize.buttonManage, m.prize.buttonUpgradeNow,
                        m.prize.buttonUpgradeNowFTUE})
            if (b->activeInHierarchy()) v += b->name + " ";
        return v;
    };
    prizes::VendingSpin::Award dup;
    dup.prize = {content::prizeType::Skateboard, owned.iap_id, false, 0};
    data.GetBoard(owned.iap_id)->duplicates = 1;

    struct Case {
        int paidSpins;
        bool tutorial;
        std::string buttons;
    } cases[] = {
        {0, true, "buttonOK "},
        {1, false, "buttonUpgradeNowFTUE "},
        {1, true, "buttonSpinAgain buttonUpgradeNow "},
    };
    for (const auto& c : cases) {
        while (m.gs().wallet.spinCount() < c.paidSpins) m.gs().wallet.CountSpin();
        m.gs().upgradeTutorialComplete = c.tutorial;
        m.prize.Show(dup);
        EXPECT_EQ(visible(), c.buttons) << c.paidSpins << " " << c.tutorial;
        m.prize.CloseAndSave();
    }
    // A coin prize is credited once, when it opens; its OK closes.
    prizes::VendingSpin::Award coins;
    coins.prize = {content::prizeType::Coins, "coins", false, 0};
    coins.coinsValue = 40;
    const int before = m.gs().wallet.coinsCount();
    m.prize.Show(coins);
    EXPECT_EQ(m.prize.coinsText->text(), "40");
    EXPECT_EQ(m.gs().wallet.coinsCount(), before + 40);
    run.Frames(20);
    ASSERT_TRUE(run.Press("UIPrizeDialogue/dialogue/buttons/buttonManage"));
    EXPECT_FALSE(m.prize.IsOpen());
    EXPECT_EQ(m.gs().wallet.coinsCount(), before + 40);

    // USE NOW on a location selects it, saves it and returns to the menu.
    content::Location& loc = data.locations.back();
    loc.unlocked = true;
    prizes::VendingSpin::Award place;
    place.prize = {content::prizeType::Location, loc.iap_id, true, 0};
    m.prize.Show(place);
    run.Frames(20);
    ASSERT_TRUE(run.Press("UIPrizeDialogue/dialogue/buttons/buttonManage"));
    EXPECT_FALSE(m.prize.IsOpen());
    EXPECT_EQ(data.selectedLocationId, loc.id);
    EXPECT_EQ(engine::Prefs::GetInt("selectedLocationId", -1), loc.id);
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
}

// Random spins through the screen, free ones by the day, paid ones with
// whatever coins and gems the player has: no balance goes negative and every
// spin ends on its prize dialog.
TEST_F(Screens, RandomSpinsThroughTheScreenAlwaysShowTheirPrize) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Machine m(run);
    ASSERT_TRUE(m.Open());
    std::mt19937 rng(17);
    int shown = 0, started = 0;
    for (int i = 0; i < 40; ++i) {
        if (rng() % 4 == 0) m.gs().freeSpinTime = engine::WallClock::UtcNow().AddSeconds(-1);
        m.Balances(static_cast<int>(rng() % 300), static_cast<int>(rng() % 2));
        const int paidBefore = m.gs().wallet.spinCount();
        if (m.vending.buttonFreeSpin->activeInHierarchy()) {
            ASSERT_TRUE(run.Press("UIVending/panel/buttonFreeSpin"));
        } else {
            ASSERT_TRUE(run.Press("UIVending/panel/buttonSpin"));
            if (m.Dialog("UISpinWithCash")) {
                run.Frames(20);
                ASSERT_TRUE(run.Press("UISpinWithCash/dialogue/ButtonConfirm"));
            }
        }
        for (const char* d : {"UINotEnoughCoins", "UINotEnoughGems"}) run.ui().panelAs<UIDialogue>(d)->Close();
        if (!m.vending.spinning()) {
            EXPECT_EQ(m.gs().wallet.spinCount(), paidBefore) << i;
            continue;
        }
        ++started;
        ASSERT_TRUE(m.ToPrize()) << i;
        ++shown;
        EXPECT_GE(m.gs().wallet.coinsCount(), 0);
        EXPECT_GE(m.gs().wallet.goldCount(), 0);
        EXPECT_FALSE(m.prize.prizeTypeText->text().empty()) << i;
        m.prize.CloseAndSave();
    }
    EXPECT_GT(started, 20);
    EXPECT_EQ(shown, started);
}
