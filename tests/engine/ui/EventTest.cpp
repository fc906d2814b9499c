/*
 * Checks how pointer, wheel, key and text input reaches the widgets. Input is queued first, by the
 * Inject calls or by ui.Press, and takes effect when frames run; Tap needs no further frame before
 * its result is checked. RaycastAll asks at once what lies under a point, front to back, without
 * any input. Handlers write to local logs and counters, which the tests compare after the frames.
 * Positions are in screen units from the bottom-left corner, with y pointing up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

using uitest::UiFixture;

class EventTest : public UiFixture {
protected:
    // A 200 x 100 button centred at (x, y) on a screen of its own.
    Button& MakeButton(Widget& parent, const std::string& name, float x, float y) {
        auto& b = parent.Add<Button>(name);
        // Anchored to the parent's bottom-left corner, so the position reads as screen coordinates
        // as long as the parent fills the screen. At (300, 300) the button covers x 200..400 and y
        // 250..350.
        b.SetAnchor({0, 0}).SetPosition({x, y}).SetSize({200, 100});
        return b;
    }
    // Keeps the order of the hits and reads the widgets themselves, so it must be called while
    // they are still alive.
    std::vector<std::string> names(const std::vector<Widget*>& ws) {
        std::vector<std::string> out;
        for (auto* w : ws) out.push_back(w->name);
        return out;
    }
};

TEST_F(EventTest, RaycastReturnsEveryTargetTopmostFirstAcrossLayers) {
    Widget& game = ui.CreateScreen("Game", UiLayer::Screens);
    Widget& bar = ui.CreateScreen("Bar", UiLayer::Bars);
    Widget& world = ui.CreateScreen("World", UiLayer::World);  // added last, drawn first
    Button& play = MakeButton(game, "play", 300, 300);
    play.Add<Image>("icon").SetSize({50, 50});
    play.Add<Label>("caption");  // labels are no targets by default
    Image& coins = bar.Add<Image>("coins");
    coins.SetAnchor({0, 0}).SetPosition({350, 300}).SetSize({200, 100});
    world.Add<Image>("marker").SetAnchor({0, 0}).SetPosition({300, 300}).SetSize({10, 10});

    // The layer decides before the order of creation: the Bars screen is in front of the Screens
    // one, and World is behind both. Within a screen a child is in front of its parent, so icon
    // comes before play.
    EXPECT_EQ(names(ui.RaycastAll({300, 300})),
              (std::vector<std::string>{"coins", "icon", "play", "marker"}));
    // x = 220 is inside play (200..400) but left of coins (from 250), icon (from 275) and marker
    // (from 295).
    EXPECT_EQ(names(ui.RaycastAll({220, 300})), (std::vector<std::string>{"play"}));
    EXPECT_TRUE(ui.RaycastAll({900, 600}).empty());
    EXPECT_FALSE(ui.IsPointerOverUI({900, 600}));

    bar.SetActive(false);
    // Being a target does not bring coins back: its screen is inactive, and that takes the whole
    // subtree out of the hits.
    coins.raycastTarget = true;
    EXPECT_EQ(names(ui.RaycastAll({300, 300})), (std::vector<std::string>{"icon", "play", "marker"}));
    // Sibling order is drawing order: a later sibling covers; moved first, it goes beneath.
    game.Add<Image>("cover").SetAnchor({0, 0}).SetPosition({300, 300}).SetSize({20, 20});
    EXPECT_EQ(names(ui.RaycastAll({300, 300}))[0], "cover");
    // At index 0 cover is drawn before play, so play and its icon are in front of it again.
    game.Find("cover")->SetSiblingIndex(0);
    EXPECT_EQ(names(ui.RaycastAll({300, 300}))[0], "icon");
}

TEST_F(EventTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    Button& a = MakeButton(s, "a", 200, 200);
    Button& b = MakeButton(s, "b", 600, 200);
    std::vector<std::string> log;
    a.AddClickHandler([&] { log.push_back("a click"); });
    a.AddPointerDownHandler([&] { log.push_back("a down"); });
    a.AddPointerUpHandler([&] { log.push_back("a up"); });
    b.AddClickHandler([&] { log.push_back("b click"); });

    Tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"a down", "a up", "a click"}));

    // Pressed on a, released over b: neither clicks.
    log.clear();
    Input::InjectPointerDown(200, 200);
    Frame();
    EXPECT_TRUE(a.pressed());
    // The release is reported to the button that took the press, not to the one under the pointer:
    // a logs its up, b logs nothing.
    Input::InjectPointerUp(600, 200);
    Frame(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a down", "a up"}));

    // Pressed outside, released over a: no click, no hooks.
    log.clear();
    Input::InjectPointerDown(900, 600);
    Frame();
    Input::InjectPointerUp(200, 200);
    Frame(2);
    EXPECT_TRUE(log.empty());

    // Not interactable: a press over it neither clicks nor reaches what lies beneath.
    a.interactable = false;
    Tap(200, 200);
    // The log also holds the down and up hooks, so a button that is not interactable runs none of
    // its three kinds of handler.
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, HandlersRunInOrderAndStopWhenTheButtonGoes) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    Button& a = MakeButton(s, "a", 200, 200);
    std::vector<int> order;
    a.AddClickHandler([&] { order.push_back(1); });
    int second = a.AddClickHandler([&] { order.push_back(2); });
    a.AddClickHandler([&] { order.push_back(3); });
    Tap(200, 200);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    order.clear();
    // AddClickHandler returns an id, and removing by it leaves the other handlers in their order:
    // 1, 3, then the two added below.
    a.RemoveHandler(second);
    a.AddClickHandler([&] {
        order.push_back(4);
        // The button dies while its own handlers are being run, so the loop has to notice and
        // stop: 5 is never logged. The reference a must not be used after the tap.
        s.DestroyChildren();  // the handler destroys its own button
    });
    a.AddClickHandler([&] { order.push_back(5); });
    Tap(200, 200);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
}

TEST_F(EventTest, BlockingDialogStopsPointerEventsBeneathIt) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    Button& play = MakeButton(s, "play", 200, 200);
    int plays = 0, oks = 0;
    play.AddClickHandler([&] { ++plays; });
    Widget& dialog = ui.CreateScreen("Dialog", UiLayer::Dialogs);
    dialog.blocksBeneath = true;
    Button& ok = MakeButton(dialog, "ok", 640, 360);
    ok.AddClickHandler([&] { ++oks; });

    // The dialog has no child at this point, yet its root is hit and ends the list, so play is not
    // reported at all.
    EXPECT_EQ(names(ui.RaycastAll({200, 200})), (std::vector<std::string>{"Dialog"}));
    Tap(200, 200);
    Tap(640, 360);
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(oks, 1);

    // Press looks at what covers the widget before queueing anything, so a refused press leaves no
    // input behind for later frames.
    PressResult r = ui.Press("play");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("covered by \"Dialog\""), std::string::npos) << r.message;
    EXPECT_EQ(Input::pendingEvents(), 0u);  // nothing injected

    dialog.SetActive(false);
    Tap(200, 200);
    EXPECT_EQ(plays, 1);
}

TEST_F(EventTest, DialogsStackInOpeningOrder) {
    Widget& first = ui.CreateScreen("First", UiLayer::Dialogs, false);
    Widget& second = ui.CreateScreen("Second", UiLayer::Dialogs, false);
    for (Widget* d : {&first, &second}) d->Add<Image>("bg").SetSize({300, 300});
    // Opened in the reverse of the order they were created in, so the first one ends up on top
    // only if opening decides.
    ui.OpenDialog(&second);
    ui.OpenDialog(&first);
    // The hit is the bg image, so its parent tells which dialog is in front.
    EXPECT_EQ(ui.RaycastAll({640, 360})[0]->parent(), &first);
    ui.OpenDialog(&second);  // opened again: on top
    EXPECT_EQ(ui.RaycastAll({640, 360})[0]->parent(), &second);
    // A dialog never goes under the loading screen's layer.
    Widget& loading = ui.CreateScreen("Loading", UiLayer::Loading);
    loading.Add<Image>("bg").SetSize({10, 10});
    // Opening again raises the dialog within its own layer only; the small loading image still
    // covers the centre.
    ui.OpenDialog(&first);
    EXPECT_EQ(ui.RaycastAll({640, 360})[0]->parent(), &loading);
}

TEST_F(EventTest, PressClicksTheNamedWidgetOrSaysWhyNot) {
    Widget& s = ui.CreateScreen("Menu", UiLayer::Screens);
    // Stretched over the screen, so the button's position inside the group is also its screen
    // position.
    Widget& group = s.Add("buttons").Stretch();
    Button& play = MakeButton(group, "ButtonPlay", 300, 300);
    play.Add<Image>("icon").SetSize({40, 40});  // a child under the centre still lets the click through
    int plays = 0;
    play.AddClickHandler([&] { ++plays; });

    PressResult r = ui.Press("Menu/buttons/ButtonPlay");
    ASSERT_TRUE(r.ok) << r.message;
    // Press only queues the input; the click handler runs in the frames that follow.
    Frame(2);
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(ui.Press("ButtonPlay").ok);
    Frame(2);
    EXPECT_EQ(plays, 2);

    EXPECT_NE(ui.Press("Nope").message.find("no UI element \"Nope\""), std::string::npos);
    group.SetActive(false);
    r = ui.Press("ButtonPlay");
    EXPECT_FALSE(r.ok);
    // The message names the inactive ancestor, which is what has to be shown again, and not the
    // button itself.
    EXPECT_NE(r.message.find("hidden (\"Menu/buttons\" is inactive)"), std::string::npos) << r.message;
    group.SetActive(true);

    Widget& top = ui.CreateScreen("Popup", UiLayer::Dialogs);
    // Popup does not block what is beneath it, so the cover is the sheet, which spans 275..325 and
    // lies over the button's centre at (300, 300).
    top.Add<Image>("sheet").SetAnchor({0, 0}).SetPosition({300, 300}).SetSize({50, 50});
    r = ui.Press("ButtonPlay");
    EXPECT_NE(r.message.find("covered by \"Popup/sheet\""), std::string::npos) << r.message;
    top.SetActive(false);

    play.interactable = false;
    EXPECT_NE(ui.Press("ButtonPlay").message.find("not interactable"), std::string::npos);
    play.interactable = true;
    // 200 wide and centred at x = -300, the button spans -400..-200, wholly left of the screen.
    play.SetPosition({-300, 300});
    EXPECT_NE(ui.Press("ButtonPlay").message.find("off screen"), std::string::npos);
    Frame(3);
    // Still 2 after more frames: none of the refused presses left a click behind.
    EXPECT_EQ(plays, 2);
}

TEST_F(EventTest, ScrollViewClampsDragsAndWheelAndClipsItsContent) {
    Widget& s = ui.CreateScreen("Store", UiLayer::Screens);
    auto& view = s.Add<ScrollView>("scroll");
    view.SetAnchor({0, 0}).SetPivot({0, 0}).SetPosition({100, 100}).SetSize({300, 200});  // y 100..300
    // Without coasting, the position after each release is exactly what the drag or the wheel
    // gave.
    view.inertia = false;
    // Pinned to the view's top edge and as wide as the view, since a width of 0 adds nothing to
    // the stretched anchors. With 1000 units of content in a 200 unit view, 800 can be scrolled.
    Widget& content = view.Add("Content").SetAnchors({0, 1}, {1, 1}).SetPivot({0, 1}).SetSize({0, 1000});
    Button& item = content.Add<Button>("item");
    item.SetAnchor({0, 1}).SetPivot({0, 1}).SetPosition({0, -500}).SetSize({300, 100});
    int clicks = 0;
    item.AddClickHandler([&] { ++clicks; });

    // The normalized position counts down from 1 at the top to 0 at the bottom, so n means (1 - n)
    // * 800 units scrolled.
    EXPECT_NEAR(view.verticalNormalizedPosition(), 1, 1e-4f);  // at the top
    EXPECT_NEAR(view.contentSize().y, 1000, 1e-3f);
    // The item lies below the viewport: not hit, and Press says so.
    EXPECT_EQ(ui.Press("item").message, "\"item\" is scrolled out of view in \"Store/scroll\"");

    // Wheel up at the top: stays. Wheel down 5 steps of 40: 200 of 800.
    Input::InjectPointerMove(250, 200);
    Input::InjectScroll(0, 1);
    Frame();
    EXPECT_NEAR(view.verticalNormalizedPosition(), 1, 1e-4f);
    Input::InjectScroll(0, -5);
    Frame();
    EXPECT_NEAR(view.verticalNormalizedPosition(), 0.75f, 1e-4f);

    // Drag up past the end: clamps at the bottom.
    Input::InjectPointerDown(250, 150);
    Frame();
    // The pointer leaves both the view and the screen, and the drag goes on. It asks for 1350
    // units where 600 are left, so the clamp must hold.
    Input::InjectPointerMove(250, 1500);
    Frame();
    Input::InjectPointerUp(250, 1500);
    Frame(2);
    EXPECT_NEAR(view.verticalNormalizedPosition(), 0, 1e-4f);

    view.SetVerticalNormalizedPosition(0.375f);  // 500 of 800 scrolled: the item's top at the viewport's
    EXPECT_NEAR(item.ScreenRect().yMax(), 300, 1e-3f);
    ASSERT_TRUE(ui.Press("item").ok);
    Frame(2);
    EXPECT_EQ(clicks, 1);

    // A press on the item that turns into a drag scrolls and does not click.
    Input::InjectPointerDown(250, 250);
    Frame();
    // Content follows the pointer 30 units up, so the item now spans y 230..330 and is still under
    // the release at 280. The click is dropped because the press became a drag, not because the
    // pointer left the item.
    Input::InjectPointerMove(250, 280);
    Frame();
    Input::InjectPointerUp(250, 280);
    Frame(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(view.verticalNormalizedPosition(), 0.375f - 30.0f / 800.0f, 1e-4f);
}

TEST_F(EventTest, InputFieldTakesTypedTextWhileFocused) {
    Widget& s = ui.CreateScreen("Rename", UiLayer::Dialogs);
    auto& field = s.Add<InputField>("name");
    field.SetAnchor({0, 0}).SetPosition({300, 300}).SetSize({300, 60});
    field.characterLimit = 5;
    std::vector<std::string> ended;
    field.AddEndEditHandler([&](const std::string& t) { ended.push_back(t); });

    Input::InjectText("ignored");  // not focused yet
    // This frame uses up the text while nothing is focused; it must not be kept and turn up once
    // the field gets focus.
    Frame();
    EXPECT_EQ(field.text(), "");
    Tap(300, 300);
    EXPECT_TRUE(field.focused());
    Input::InjectText("Zoë\n<b>x");  // the newline is dropped; the limit cuts at 5 characters
    Frame();
    // The limit counts characters, not bytes: ë takes two bytes in UTF-8, so these five characters
    // are six bytes.
    EXPECT_EQ(field.text(), "Zoë<b");
    Input::InjectKey(KeyCode::Backspace, true);
    Input::InjectKey(KeyCode::Backspace, false);
    Frame(2);
    EXPECT_EQ(field.text(), "Zoë<");
    Input::InjectKey(KeyCode::Backspace, true);
    Input::InjectKey(KeyCode::Backspace, false);
    Frame(2);
    EXPECT_EQ(field.text(), "Zoë");
    Input::InjectKey(KeyCode::Return, true);
    Input::InjectKey(KeyCode::Return, false);
    Frame(2);
    EXPECT_FALSE(field.focused());
    // The handler gets the final text, once, and not after each change.
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoë"}));

    // A press elsewhere also ends the edit.
    Tap(300, 300);
    Tap(900, 600);
    EXPECT_FALSE(field.focused());
    // The second edit changed nothing and was still reported: ending an edit calls the handler
    // whether or not the text differs.
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(EventTest, AttachedToASceneTheEventPassRunsEachFrame) {
    Scene scene;
    Input::Attach(scene);
    ui.Attach(scene);
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    Button& b = MakeButton(s, "b", 200, 200);
    int clicks = 0;
    b.AddClickHandler([&] { ++clicks; });
    ASSERT_TRUE(ui.Press("b").ok);
    // Here the scene's own frames run the event pass, in place of the fixture's Frame. The click
    // needs more than the one call to Press: the queued input has to be worked through.
    for (int i = 0; i < 3; ++i) scene.Frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    // Detached, the scene's frames no longer reach it.
    ui.Detach();
    // Press still succeeds, because it only checks the widget and queues input; with the UI
    // detached no scene frame turns that into a click.
    ASSERT_TRUE(ui.Press("b").ok);
    for (int i = 0; i < 3; ++i) scene.Frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    // The scene is local to this test, so Input lets go of it before it is destroyed.
    Input::Detach();
}

TEST_F(EventTest, ScrollViewCoastsAfterADragAndStopsAtTheEdge) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    auto& view = s.Add<ScrollView>("scroll");
    view.SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({300, 200});
    // 2000 units of content in a 200 unit view leave 1800 to scroll, far more than the 60 dragged
    // below, so the coasting has room to die out.
    view.Add("Content").SetAnchors({0, 1}, {1, 1}).SetPivot({0, 1}).SetSize({0, 2000});
    Input::InjectPointerDown(100, 50);
    Frame();
    for (int i = 1; i <= 3; ++i) {
        Input::InjectPointerMove(100, 50 + 20.0f * i);  // 20 units a frame: 1200 a second
        Frame();
    }
    // Released at the last dragged position, so the release adds no movement of its own and the
    // speed comes from the steady drag.
    Input::InjectPointerUp(100, 110);
    Frame();
    float released = view.verticalNormalizedPosition();
    Frame();
    float next = view.verticalNormalizedPosition();
    EXPECT_LT(next, released);  // still moving down the list
    EXPECT_GT(view.velocity().y, 0);
    Frame(600);
    // An exact zero: the speed has to be cut off when it gets small, since a decay alone would
    // keep the list creeping.
    EXPECT_EQ(view.velocity().y, 0);  // slowed to a stop well before the far end
    float stopped = view.verticalNormalizedPosition();
    EXPECT_GT(stopped, 0);
    Frame(10);
    EXPECT_EQ(view.verticalNormalizedPosition(), stopped);
}

}  // namespace
}  // namespace engine
