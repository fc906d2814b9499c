/*
 * Covers both directions between JSON and the widget tree: a layout string becomes a screen with
 * working buttons and toggles, and a screen built in code is dumped back to JSON. The loading test
 * feeds in one layout with good and unreadable entries, then presses widgets and steps frames, so
 * input, actions and log messages are checked on the same tree. The last test reads a real file,
 * swapping the process-wide asset root and putting it back at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UiTestUtil.h"
#include "core/Json.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

using Vantor::Core::Json;

class LayoutFileTest : public uitest::UiFixture {};

// Three entries cannot be resolved: the key "colour", the type "Sparkles" and the action "Nobody".
// Each has a matching log check in the test, while the widgets around them must still load and
// work.
constexpr const char* kLayout = R"({
  "name": "UISettings", "layer": "Dialogs", "blocking": true,
  "children": [
    {"type": "Image", "name": "timer", "size": [80, 80], "color": "#FF000080",
     "fill": {"method": "Radial360", "origin": 2, "amount": 0.5}},
    {"type": "Button", "name": "ButtonMusic", "anchor": [0, 0], "pivot": [0, 0], "pos": [10, 10], "size": [100, 50],
     "onClick": ["Log:first", "Log:second", "Nobody"], "colour": "#FFFFFF",
     "children": [{"type": "Label", "name": "caption", "stretch": true, "term": "23h 12m",
                   "params": {"HOURS": "3", "MINUTES": "07"}, "align": "Center"}]},
    {"type": "Toggle", "name": "musicToggle", "anchor": [1, 1], "pos": [-100, -100], "isOn": true, "onGraphic": "on", "offGraphic": "off",
     "children": [{"type": "Image", "name": "on"}, {"type": "Image", "name": "off"}]},
    {"type": "ScrollView", "name": "list", "children": [
      {"type": "VerticalLayout", "name": "Content", "spacing": 4, "padding": [1, 2, 3, 4], "fitContent": true}]},
    {"type": "Sparkles", "name": "odd"}
  ]})";

TEST_F(LayoutFileTest, LoadsWidgetsBindsActionsAndReportsWhatItCannotRead) {
    // The caption's params fill the placeholders of this term, turning "{HOURS}h {MINUTES}m" into
    // "3h 07m". They are strings, so the leading zero survives.
    ASSERT_TRUE(Localization::LoadTable(R"({"code":"en","terms":{"23h 12m":"{HOURS}h {MINUTES}m"}})"));
    std::vector<std::string> ran;
    // An onClick entry splits at the colon: "Log:first" calls the action Log with "first". The
    // lambda holds ran by reference, so ran has to outlive the presses below.
    ui.RegisterAction("Log", [&](const std::string& arg) { ran.push_back(arg); });
    LogCapture log;
    Widget* root = ui.LoadScreenFrom(Json::Deserialize(kLayout), "UI/UISettings.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ui.LayerOf(root), UiLayer::Dialogs);
    EXPECT_TRUE(root->blocksBeneath);
    EXPECT_NEAR(root->Size().x, 1280, 1e-3f);  // fills the screen

    auto* timer = ui.Find<Image>("UISettings/timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->fillMethod, FillMethod::Radial360);
    EXPECT_NEAR(timer->fillAmount(), 0.5f, 1e-6f);
    EXPECT_NEAR(timer->color.a, 128 / 255.0f, 1e-6f);

    auto* toggle = ui.Find<Toggle>("musicToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->Find("on")->activeSelf());
    EXPECT_FALSE(toggle->Find("off")->activeSelf());

    ASSERT_TRUE(ui.Press("ButtonMusic").ok);
    // The event pass runs inside Frame, so the results of the press are checked only after
    // stepping.
    Frame(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(log.Contains("no action named \"Nobody\""));
    EXPECT_TRUE(log.Contains("UI/UISettings.json: UISettings/ButtonMusic: unknown key \"colour\""));
    EXPECT_TRUE(log.Contains("UISettings/odd: unknown widget type \"Sparkles\""));
    EXPECT_EQ(ui.Find<Label>("caption")->text(), "3h 07m");
    // Toggles flip on click and show it.
    ASSERT_TRUE(ui.Press("musicToggle").ok);
    Frame(2);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(toggle->Find("off")->activeSelf());

    // The empty list's content fits its padding.
    auto* content = ui.Find<VerticalLayout>("list/Content");
    ASSERT_NE(content, nullptr);
    ui.LayoutAll();
    // Padding is left, right, top, bottom, so the height is 3 + 4 = 7. The spacing of 4 adds
    // nothing because there are no children to separate.
    EXPECT_NEAR(content->Size().y, 7, 1e-3f);
}

TEST_F(LayoutFileTest, DumpShowsVisibleScreensWithStateTextsAndRepeatedNames) {
    Widget& menu = ui.CreateScreen("UIMainMenu", UiLayer::Screens);
    auto& play = menu.Add<Button>("ButtonPlay");
    play.SetAnchor({0, 0}).SetPosition({200, 100}).SetSize({100, 40}).SetScale({1.5f, 1.5f, 1});
    play.SetSprite("Textures/UI/play");
    play.Add<Label>("color").SetText("<color=#FFCB00>PLAY</color>");  // named like a field
    menu.Add<Image>("dot");
    menu.Add<Image>("dot").SetActive(false);
    ui.CreateScreen("UIStore", UiLayer::Screens, false);

    auto dump = ui.DumpJson();
    EXPECT_EQ(dump.Find("UIStore"), nullptr);  // hidden screens are left out
    // This pointer leads into a temporary dump that is gone after the statement, so it is just
    // compared with null; dump is a local because p and at() look into it later.
    ASSERT_NE(ui.DumpJson(true).Find("UIStore"), nullptr);
    const auto* p = dump.FindPath("UIMainMenu.ButtonPlay");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Find("type")->AsString(), "Button");
    EXPECT_EQ(p->Find("sprite")->AsString(), "Textures/UI/play");
    EXPECT_EQ(p->Find("color")->AsString(), "#FFFFFFFF");
    EXPECT_EQ(Json::Serialize(*p->Find("position")), "[200,100]");
    // The dumped size includes the scale: 100 x 40 at 1.5 gives 150 x 60.
    EXPECT_EQ(Json::Serialize(*p->Find("size")), "[150,60]");
    EXPECT_EQ(Json::Serialize(*p->Find("scale")), "[1.5,1.5]");
    // A missing path yields "(absent)", so absence can be compared like a value. Strings come back
    // in JSON form with their quotes, which the expected values must include.
    auto at = [&](const char* path) {
        const auto* v = dump.FindPath(path);
        return v ? Json::Serialize(*v) : std::string("(absent)");
    };
    // A child named like a field gets the next free key.
    EXPECT_EQ(at("UIMainMenu.ButtonPlay.color#2.text"), R"("<color=#FFCB00>PLAY</color>")");
    EXPECT_EQ(at("UIMainMenu.dot.active"), "true");
    EXPECT_EQ(at("UIMainMenu.dot#2.active"), "false");
    EXPECT_EQ(at("UIMainMenu.dot#2.position"), "(absent)");  // a hidden widget shows its state only
    EXPECT_EQ(at("UIMainMenu.layer"), R"("Screens")");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LayoutFileTest, LoadScreenReadsTheScreensFileUnderTheAssetsFolder) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("ui_layout_test_" + std::to_string(::getpid()));
    fs::create_directories(root / "UI");
    std::ofstream(root / "UI" / "UIHelp.json")
        << R"({"name":"UIHelp","layer":"Notifications","children":[{"type":"Label","name":"t","text":"Hi"}]})";
    // The root is process-wide, so the old value is kept and restored below; otherwise later tests
    // would look in a deleted folder.
    std::string oldRoot = Assets::Root();
    Assets::SetRoot(root.string());

    Widget* help = ui.LoadScreen("UIHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(ui.LayerOf(help), UiLayer::Notifications);
    EXPECT_EQ(ui.Find<Label>("UIHelp/t")->text(), "Hi");
    {
        LogCapture log;
        EXPECT_EQ(ui.LoadScreen("UIMissing"), nullptr);
        EXPECT_TRUE(log.Contains("UIMissing"));
        EXPECT_EQ(ui.LoadScreen("../UIHelp"), nullptr);  // names never leave the folder
    }
    Assets::SetRoot(oldRoot);
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
