#include "ScreensFixture.h"
#include "content/Data.h"
#include "engine/gfx/Screen.h"
#include "screens/UIMap.h"

using namespace screenstest;
using S = gameState;

namespace {
struct Map {
    Launch& run;
    screens::UIMap& map;
    explicit Map(Launch& r) : run(r), map(*r.ui().panelAs<screens::UIMap>("UIMap")) {}
    GameState& gs() { return run.game(); }
    bool Open() {
        run.ui().ChangeState(S::MainMenu);
        run.ui().ChangeState(S::Map);
        run.Frames(10);
        return GameState::currentGameState == S::Map && map.count() > 0;
    }
    // A finger dragged across the screen at a height, a step each frame, then let go.
    void Drag(float y, float fromX, float toX, int steps = 6) {
        engine::Input::InjectPointerMove(fromX, y);
        engine::Input::InjectPointerDown(fromX, y);
        run.Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::InjectPointerMove(fromX + (toX - fromX) * i / steps, y);
            run.Frames(1);
        }
        engine::Input::InjectPointerUp(fromX + (toX - fromX), y);
        run.Frames(1);
    }
    void Settle() { run.Frames(120); }
    const screens::UIMap::Card& InView() { return map.shopItems[static_cast<size_t>(map.selectedItemIndex())]; }
    std::string CardPath(const char* button) {
        return "UIMap/slots/" + InView().root->name + "/" + button;
    }
};
}  // namespace

// Dragging a card's width along the upper half moves one location on,
// endlessly in both directions: the card in view always sits in the middle
// copy, and the globe turns to its marker.
TEST_F(Screens, TheMapStripScrollsEndlesslyAndTurnsTheGlobe) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Map m(run);
    ASSERT_TRUE(m.Open());
    const int n = m.map.count();
    EXPECT_EQ(static_cast<int>(m.map.shopItems.size()), 2 * n);
    EXPECT_EQ(static_cast<int>(m.map.planetModel->markers.size()), n);
    const float top = engine::Screen::height() * 0.8f, card = screens::UIMap::kCardSpacing * engine::Screen::screenScale();
    const float mid = engine::Screen::width() / 2.0f;
    int location = m.InView().location;
    for (int i = 0; i < n + 2; ++i) {
        m.Drag(top, mid + card * 0.45f, mid - card * 0.45f);
        m.Settle();
        location = (location + 1) % n;
        ASSERT_EQ(m.InView().location, location) << i;
        EXPECT_GE(m.map.selectedItemIndex() * 2, n);
        EXPECT_LE(m.map.selectedItemIndex() * 2, 3 * n);
    }
    for (int i = 0; i < n + 2; ++i) {
        m.Drag(top, mid - card * 0.45f, mid + card * 0.45f);
        m.Settle();
        location = (location + n - 1) % n;
        ASSERT_EQ(m.InView().location, location) << i;
    }
    // The globe shows the marker of the card in view: it faces the viewer.
    engine::Vector3 facing = m.map.planetModel->Facing(m.map.planetModel->markers[static_cast<size_t>(location)]);
    EXPECT_LT(facing.z, -0.8f);

    // A press in the lower half turns the globe as well.
    const float yaw = m.map.planetModel->rotation.eulerAngles().y;
    engine::Input::InjectPointerMove(mid, 100);
    engine::Input::InjectPointerDown(mid, 100);
    run.Frames(1);
    engine::Input::InjectPointerMove(mid + 200, 100);
    run.Frames(10);
    EXPECT_GT(std::fabs(m.map.planetModel->rotation.eulerAngles().y - yaw), 5);
    engine::Input::InjectPointerUp(mid + 200, 100);
    run.Frames(1);
}

// A press that begins while a dialog is open moves nothing beneath it, and a
// card's button after a long drag does nothing.
TEST_F(Screens, DialogsAndDragsKeepTheMapStill) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Map m(run);
    ASSERT_TRUE(m.Open());
    const int before = m.InView().location;
    run.ui().ShowNotEnoughGemsDialogue();
    run.Frames(20);
    const float top = engine::Screen::height() * 0.8f, mid = engine::Screen::width() / 2.0f;
    m.Drag(top, mid + 250, mid - 250);
    m.Settle();
    EXPECT_EQ(m.InView().location, before);
    EXPECT_FLOAT_EQ(m.map.lastDragLength(), 0);
    run.ui().panelAs<UIDialogue>("UINotEnoughGems")->Close();

    m.Drag(top, mid + 100, mid - 100);
    EXPECT_GT(m.map.lastDragLength(), screens::UIMap::kTapTravel);
    const int selected = m.gs().data->selectedLocationId;
    m.gs().data->locations[1].unlocked = true;
    m.map.ButtonSelect(m.gs().data->locations[1].iap_id);
    EXPECT_EQ(m.gs().data->selectedLocationId, selected);
    EXPECT_EQ(GameState::currentGameState, S::Map);
}

// Buying a location costs exactly its 7 gems: 7 buy it, 6 do not.
TEST_F(Screens, BuyingALocationTakesSevenGems) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Map m(run);
    for (int gems : {6, 7}) {
        SCOPED_TRACE(gems);
        m.gs().wallet.SpendGems(m.gs().wallet.goldCount());
        m.gs().wallet.AddGems(gems);
        ASSERT_TRUE(m.Open());
        const float top = engine::Screen::height() * 0.8f, mid = engine::Screen::width() / 2.0f;
        const float card = screens::UIMap::kCardSpacing * engine::Screen::screenScale();
        // On to the first locked location.
        for (int i = 0; i < m.map.count() && m.gs().data->locations[static_cast<size_t>(m.InView().location)].unlocked; ++i) {
            m.Drag(top, mid + card * 0.45f, mid - card * 0.45f);
            m.Settle();
        }
        const content::Location& l = m.gs().data->locations[static_cast<size_t>(m.InView().location)];
        ASSERT_FALSE(l.unlocked);
        EXPECT_EQ(m.InView().priceText->text(), "7");
        ASSERT_TRUE(run.Press(m.CardPath("buyButton")));
        EXPECT_EQ(l.unlocked, gems == 7);
        EXPECT_EQ(m.gs().wallet.goldCount(), gems == 7 ? 0 : 6);
        if (gems == 7) {
            EXPECT_FALSE(m.InView().buyButton->activeSelf());
            EXPECT_TRUE(m.InView().selectButton->activeSelf());
        } else {
            EXPECT_TRUE(run.ui().Shown("UINotEnoughCurrency"));
        }
        for (auto* d : run.ui().OpenDialogues()) d->Close();
    }
}

// Every location, once the player has it, can be selected from its card and
// ridden: its environment loads, the menu comes back, and a run starts on it.
TEST_F(Screens, EachLocationCanBeSelectedAndRidden) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Map m(run);
    m.gs().tutorialComplete = true;
    for (auto& l : m.gs().data->locations) l.unlocked = true;
    const float top = engine::Screen::height() * 0.8f, mid = engine::Screen::width() / 2.0f;
    const float card = screens::UIMap::kCardSpacing * engine::Screen::screenScale();
    for (size_t k = 0; k < m.gs().data->locations.size(); ++k) {
        const content::Location& l = m.gs().data->locations[k];
        SCOPED_TRACE(l.iap_id);
        ASSERT_TRUE(m.Open());
        for (int i = 0; i < m.map.count() && m.InView().location != static_cast<int>(k); ++i) {
            m.Drag(top, mid + card * 0.45f, mid - card * 0.45f);
            m.Settle();
        }
        ASSERT_EQ(m.InView().location, static_cast<int>(k));
        if (m.InView().selectButton->activeSelf()) {
            ASSERT_TRUE(run.Press(m.CardPath("selectButton")));
        } else {
            m.map.ButtonSelect(l.iap_id);  // already the selected one
        }
        EXPECT_EQ(GameState::currentGameState, S::MainMenu);
        EXPECT_EQ(m.gs().data->selectedLocationId, l.id);
        EXPECT_EQ(engine::Prefs::GetInt("selectedLocationId", -1), l.id);
        ASSERT_TRUE(m.gs().environment);
        EXPECT_EQ(m.gs().environment->name(), l.prefab_name);
        run.ui().ChangeState(S::Game);
        m.gs().board->StartDropIn();
        EXPECT_TRUE(run.FramesUntil([&] { return m.gs().board->onRamp; }, 300));
        EXPECT_TRUE(m.gs().ramps[static_cast<size_t>(l.id)]->activeSelf());
        run.ui().ChangeState(S::GameOver);
        run.ui().ChangeState(S::MainMenu);
    }
}
