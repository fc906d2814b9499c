#include "ScreensFixture.h"
#include "content/Data.h"
#include "content/Training.h"
#include "engine/core/WallClock.h"
#include "engine/gfx/Screen.h"
#include "engine/assets/Templates.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/UIDeck.h"
#include "run/GameCharacter.h"
#include "screens/UIBoard.h"
#include "screens/UICharacter.h"

using namespace screenstest;
using S = gameState;

namespace {
bool Visible(const engine::Widget* w) {
    return w && w->activeInHierarchy();
}

int LockedSkaterId(content::Data& data) {
    for (const auto& c : data.characters)
        if (!c.unlocked) return c.id;
    return -1;
}
}  // namespace

// A locked skater offers gems and the prize machine and no training; buying
// it once unlocks it and turns the buttons into select, and a second press
// (or a stale click) buys nothing more.
TEST_F(Screens, ASkaterIsBoughtOnceAndItsButtonsFollow) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.wallet.AddGems(20, "test");
    run.ui().ChangeState(S::Character);
    run.Frames(2);
    auto* screen = run.ui().panelAs<screens::UICharacter>("UICharacter");
    ASSERT_NE(screen, nullptr);
    const int id = LockedSkaterId(*gs.data);
    ASSERT_GE(id, 0);
    screen->ViewCharacter(id);
    run.Frames(2);
    EXPECT_TRUE(Visible(screen->buyButton));
    EXPECT_TRUE(Visible(screen->vendingButton));
    EXPECT_FALSE(Visible(screen->selectButton));
    EXPECT_EQ(screen->priceText->text(), "5");
    for (auto& side : screen->sides) {
        EXPECT_FALSE(Visible(side.buttonStart));
        EXPECT_FALSE(Visible(side.buttonStartFree));
    }

    ASSERT_TRUE(run.Press("UICharacter/actions/buyButton"));
    const auto* bought = gs.data->GetCharacter(id);
    EXPECT_TRUE(bought->unlocked);
    EXPECT_EQ(gs.wallet.goldCount(), 15);
    EXPECT_FALSE(Visible(screen->buyButton));
    EXPECT_FALSE(Visible(screen->vendingButton));
    EXPECT_TRUE(Visible(screen->selectButton));
    EXPECT_TRUE(Visible(screen->sides[0].buttonStart));

    screen->ButtonBuy();
    EXPECT_EQ(gs.wallet.goldCount(), 15);
    EXPECT_EQ(bought->duplicates, 0);
}

// Training from the panel: paid in coins at the level's cost, then the skip
// the level offers; a gem skip at the exact price finishes it and leaves no gems.
TEST_F(Screens, TheTrainingPanelStartsAndSkipsAtTheTablesPrices) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    auto& skater = *gs.data->GetCharacter(gs.data->selectedCharacterId);
    run.ui().ChangeState(S::Character);
    run.Frames(2);
    auto* screen = run.ui().panelAs<screens::UICharacter>("UICharacter");
    ASSERT_NE(screen, nullptr);

    struct Case {
        int level;
        bool advert, gems;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, false, true}};
    for (const auto& c : cases) {
        skater.technique = c.level;
        skater.trainingOn = false;
        skater.duplicates = 0;
        const int cost = content::GetUpgradeCost(c.level);
        gs.wallet.AddCoins(cost, "test");
        const int coins = gs.wallet.coinsCount();
        run.Frames(1);
        ASSERT_TRUE(run.Press("UICharacter/skillPanel/skillA/buttonStart")) << c.level;
        EXPECT_EQ(gs.wallet.coinsCount(), coins - cost) << c.level;
        EXPECT_TRUE(skater.trainingOn);
        EXPECT_FALSE(Visible(screen->sides[0].buttonStart));
        EXPECT_TRUE(Visible(screen->sides[0].trainingText));
        EXPECT_EQ(Visible(screen->sides[0].buttonFinishAd), c.advert) << c.level;
        EXPECT_EQ(Visible(screen->sides[0].buttonFinishGems), c.gems) << c.level;
        EXPECT_FALSE(Visible(screen->sides[1].buttonStart)) << "one training at a time";
    }
    // Level 3's gem skip, with exactly its price in gems.
    const int price = content::GetSkipCost(3);
    gs.wallet.AddGems(price - gs.wallet.goldCount(), "test");
    EXPECT_EQ(screen->sides[0].gemCostText->text(), std::to_string(price));
    ASSERT_TRUE(run.Press("UICharacter/skillPanel/skillA/buttonFinishGems"));
    EXPECT_EQ(gs.wallet.goldCount(), 0);
    EXPECT_FALSE(skater.trainingOn);
    EXPECT_EQ(skater.technique, 4);
}

// The free training with a duplicate costs nothing and ends the first-use panel.
TEST_F(Screens, ADuplicatePaysForATrainingAndEndsTheFirstUsePanel) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    auto& board = *gs.data->GetBoard(gs.data->selectedBoardId);
    board.duplicates = 1;
    gs.upgradeTutorialComplete = false;
    const int coins = gs.wallet.coinsCount();
    run.ui().ChangeState(S::Board);
    run.Frames(2);
    auto* screen = run.ui().panelAs<screens::UIBoard>("UIBoard");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Visible(screen->ftuePanel));
    EXPECT_FALSE(Visible(run.ui().panel("UIDeck")));
    ASSERT_TRUE(Visible(screen->sides[1].buttonStartFree));
    screen->StartTraining(1);
    run.Frames(1);
    EXPECT_TRUE(board.trainingOn);
    EXPECT_EQ(board.duplicates, 0);
    EXPECT_EQ(gs.wallet.coinsCount(), coins);
    EXPECT_TRUE(gs.upgradeTutorialComplete);
    EXPECT_FALSE(Visible(screen->ftuePanel));
    EXPECT_TRUE(Visible(run.ui().panel("UIDeck")));
}

// Locked boards: the two sold for gems show their price and no prize machine;
// every other one only the prize machine.
TEST_F(Screens, OnlyTheTwoBoardsSoldForGemsShowABuyButton) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.data->GetBoard("zorvane.iap.board29")->unlocked = false;
    run.ui().ChangeState(S::Board);
    run.Frames(2);
    auto* screen = run.ui().panelAs<screens::UIBoard>("UIBoard");
    ASSERT_NE(screen, nullptr);
    int checked = 0;
    for (const auto& b : gs.data->boards) {
        if (b.unlocked) continue;
        screen->ViewBoard(b.id);
        run.Frames(2);
        const bool sold = b.iap_id == "zorvane.iap.board26" || b.iap_id == "zorvane.iap.board29";
        EXPECT_EQ(Visible(screen->buyButton), sold) << b.iap_id;
        EXPECT_EQ(Visible(screen->vendingButton), !sold) << b.iap_id;
        EXPECT_EQ(Visible(screen->locationBoostText), b.exclusive_location_id >= 0) << b.iap_id;
        ++checked;
    }
    EXPECT_GT(checked, 2);
}

// A tap in the carousel's band selects the skater in view; the same tap
// while a dialog is open does nothing, and neither does a press that drags.
TEST_F(Screens, ATapSelectsTheSkaterInViewUnlessADialogIsOpen) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    for (auto& c : gs.data->characters) c.unlocked = true;
    run.ui().ChangeState(S::Character);
    run.Frames(2);
    auto* screen = run.ui().panelAs<screens::UICharacter>("UICharacter");
    ASSERT_NE(screen, nullptr);
    const auto& list = gs.data->characters;
    const int other = list[0].id == gs.data->selectedCharacterId ? list[1].id : list[0].id;
    screen->ViewCharacter(other);
    run.Frames(2);
    const float x = static_cast<float>(engine::Screen::width()) / 2;
    const float y = static_cast<float>(engine::Screen::height()) * 0.7f;
    auto tap = [&](float dx) {
        engine::Input::InjectPointerDown(x, y);
        run.Frames(1);
        engine::Input::InjectPointerMove(x + dx, y);
        run.Frames(1);
        engine::Input::InjectPointerUp(x + dx, y);
        run.Frames(2);
    };
    run.ui().ShowHelpPointsDialogue();
    run.Frames(2);
    tap(0);
    EXPECT_NE(gs.data->selectedCharacterId, other);
    for (auto* d : run.ui().OpenDialogues()) d->Close();
    run.Frames(1);
    screen->ViewCharacter(other);
    tap(60);  // a drag
    EXPECT_NE(gs.data->selectedCharacterId, other);
    screen->ViewCharacter(other);
    run.Frames(2);
    tap(0);
    EXPECT_EQ(gs.data->selectedCharacterId, other);
    EXPECT_TRUE(Visible(screen->selectedButton));
}

TEST(SkaterNames, ATypedNameKeepsNoControlCharacters) {
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Ace", "Ace"},
        {"  Ace \n", "Ace"},
        {"A\x01" "c\te\x7f", "Ace"},
        {"<color=#f00>Red</color>", "<color=#f00>Red</color>"},  // shown as plain text
        {"滑手", "滑手"},
        {"\n\t", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(screens::UICharacter::CleanName(c.typed), c.kept) << c.typed;
}

// The deck slides up from below at 1200 units a second and then grows the
// current screen's tab; another menu screen moves the mark.
TEST_F(Screens, TheDeckSlidesInAndMarksTheCurrentTab) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto* deck = run.ui().panelAs<UIDeck>("UIDeck");
    ASSERT_NE(deck, nullptr);
    run.ui().ChangeState(S::Settings);  // hides the deck
    run.Frames(1);
    EXPECT_FALSE(deck->activeSelf());
    run.ui().ChangeState(S::MainMenu);
    run.ui().ChangeState(S::Board);
    EXPECT_EQ(deck->currentTab, 3);
    EXPECT_FLOAT_EQ(deck->y(), -200);
    run.Frames(6);  // 0.1 s
    EXPECT_NEAR(deck->y(), -80, 1);
    run.Frames(6);
    EXPECT_FLOAT_EQ(deck->y(), 0);
    EXPECT_LT(deck->tabScale(3), 1.1f);  // grows only once the bar has arrived
    run.Frames(8);
    EXPECT_FLOAT_EQ(deck->tabScale(3), 1.1f);
    EXPECT_FLOAT_EQ(deck->tabScale(2), 1);
    run.ui().ChangeState(S::Character);
    EXPECT_EQ(deck->currentTab, 2);
    EXPECT_FLOAT_EQ(deck->y(), 0);  // already shown: no second slide
    run.Frames(3);
    EXPECT_LT(deck->tabScale(3), 1.1f);
    EXPECT_GT(deck->tabScale(2), 1);
}

// A prize dialog's upgrade-now brings the duplicated skater into view before
// the switch: the opening keeps it there instead of the selected one, once.
TEST_F(Screens, OpeningFromAPrizeKeepsThatSkaterInView) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    auto* screen = run.ui().panelAs<screens::UICharacter>("UICharacter");
    ASSERT_NE(screen, nullptr);
    const auto& list = gs.data->characters;
    const int selected = gs.data->selectedCharacterId;
    const int other = list[0].id == selected ? list[1].id : list[0].id;
    screen->ViewCharacter(other);
    run.ui().ChangeState(S::Character);
    run.Frames(2);
    EXPECT_EQ(list[static_cast<size_t>(screen->selectedItemIndex())].id, other);
    run.ui().ChangeState(S::MainMenu);
    run.ui().ChangeState(S::Character);
    run.Frames(2);
    EXPECT_EQ(list[static_cast<size_t>(screen->selectedItemIndex())].id, selected);
}

// Every skater stands on the selected board, also after another board is chosen.
TEST_F(Screens, TheSkatersStandOnTheSelectedBoard) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    auto* screen = run.ui().panelAs<screens::UICharacter>("UICharacter");
    ASSERT_NE(screen, nullptr);
    // The board's look under a skater item, and the one the board's own template carries.
    auto meshName = [](engine::GameObject* o) {
        auto* r = o ? o->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
        return r && r->mesh && r->sharedMaterial
                   ? r->mesh->name + " " + r->sharedMaterial->name + " " + engine::HexColor(r->sharedMaterial->color)
                   : std::string();
    };
    auto skaterBoard = [&](size_t item) {
        auto* root = screen->items().at(item).model.get();
        auto* gc = root ? root->GetComponentInChildren<GameCharacter>(true) : nullptr;
        return meshName(gc ? gc->board.get() : nullptr);
    };
    auto templateMesh = [&](const content::Board& b) {
        auto* made = engine::Templates::Instantiate(run.scene, "Prefabs/" + b.prefab_name);
        std::string name = meshName(made);
        if (made) run.scene.Destroy(made);
        return name;
    };
    run.ui().ChangeState(S::Character);
    run.Frames(1);
    const std::string first = templateMesh(*gs.data->GetBoard(gs.data->selectedBoardId));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(skaterBoard(0), first);
    auto& other = gs.data->boards[5];
    const std::string second = templateMesh(other);
    ASSERT_NE(second, first);
    other.unlocked = true;
    gs.data->selectedBoardId = other.id;
    run.ui().ChangeState(S::MainMenu);
    run.ui().ChangeState(S::Character);
    run.Frames(1);
    for (size_t i = 0; i < screen->items().size(); ++i) EXPECT_EQ(skaterBoard(i), second) << i;
}

// The carousels' models are parked below the world: they must sleep while
// their screen is down, or every later run animates them too.
TEST_F(Screens, CarouselModelsSleepWhileTheirScreenIsDown) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    for (S state : {S::Character, S::Board}) {
        auto* screen = state == S::Character ? static_cast<screens::UIItemShop*>(run.ui().panelAs<screens::UICharacter>("UICharacter"))
                                             : run.ui().panelAs<screens::UIBoard>("UIBoard");
        ASSERT_NE(screen, nullptr);
        auto awake = [&] {
            int n = 0;
            for (const auto& item : screen->items())
                if (item.model && item.model->activeInHierarchy()) ++n;
            return n;
        };
        run.ui().ChangeState(state);
        run.Frames(1);
        ASSERT_FALSE(screen->items().empty());
        EXPECT_EQ(awake(), static_cast<int>(screen->items().size()));
        run.ui().ChangeState(S::MainMenu);
        run.Frames(1);
        EXPECT_EQ(awake(), 0);
        run.ui().ChangeState(state);
        run.Frames(1);
        EXPECT_EQ(awake(), static_cast<int>(screen->items().size()));
        run.ui().ChangeState(S::MainMenu);
    }
}
