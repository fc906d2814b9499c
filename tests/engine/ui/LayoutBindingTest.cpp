/*
 * Loads JSON layouts into screens and checks them from the code side: a screen class receives its
 * layout's commands and templates, LayoutBinder fetches typed widgets by path, and UiStyle turns
 * palette names into colours. The fixture points the process-wide asset root at a temporary
 * folder, so a test writes its layout there before calling LoadScreen. Bad input is judged by what
 * comes back and by the messages held in a LogCapture.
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
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiStyle.h"

namespace engine {
namespace {

using Vantor::Core::Json;

// A screen class of the game's: the layout is read into it, it binds what it
// drives and answers the layout's ".commands".
class HelpScreen : public Widget {
public:
    const char* TypeName() const override { return "HelpScreen"; }
    // The name arrives without its leading dot and the part after the colon comes as arg, so
    // ".Close:now" gives "Close" and "now". Returning false for another name is what leads to the
    // logged "has no command" message.
    bool HandleAction(std::string_view name, const std::string& arg) override {
        if (name != "Close") return false;
        closedWith = arg;
        return true;
    }
    std::string closedWith = "(never)";
};

class LayoutBindingTest : public uitest::UiFixture {
protected:
    // Order matters: the old root is saved before it is replaced, and Style.json is written before
    // the reload, so the palette comes from this test's folder.
    void SetUp() override {
        UiFixture::SetUp();
        root_ = std::filesystem::temp_directory_path() / ("ui_binding_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "UI");
        oldRoot_ = Assets::Root();
        Assets::SetRoot(root_.string());
        Write("Style.json", R"({"colors": {"gold": "#FFCC40", "shade": "#00000080", "broken": "gold"}})");
        UiStyle::Reload();
    }
    void TearDown() override {
        // The root goes back before the reload, so later tests do not keep this palette; the
        // folder is deleted last, when the root no longer points to it.
        Assets::SetRoot(oldRoot_);
        UiStyle::Reload();
        std::filesystem::remove_all(root_);
        UiFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // following load reads it.
    void Write(const char* file, const char* text) { std::ofstream(root_ / "UI" / file) << text; }
    std::filesystem::path root_;
    std::string oldRoot_;
};

TEST_F(LayoutBindingTest, AScreenClassIsTheRootOfItsFileAndGetsItsCommandsAndTemplates) {
    Write("UIHelp.json", R"({"name": "UIHelp", "layer": "Dialogs", "blocking": true,
      "children": [
        {"type": "Image", "name": "panel", "color": "shade", "children": [
          {"type": "Button", "name": "ButtonClose", "onClick": [".Close:now", ".Nothing"]}]}],
      "templates": {"row": {"type": "Label", "name": "row", "color": "gold", "text": "one"}}})");
    LogCapture log;
    auto owned = std::make_unique<HelpScreen>();
    owned->name = "UIHelpPanel";  // the game's name for it stays
    // The LoadScreen call takes ownership and leaves owned empty; through this raw pointer the
    // test still reaches the screen and can check that the very same object became the root.
    HelpScreen* help = owned.get();
    Widget& added = ui.LoadScreen("UIHelp", std::move(owned));
    ASSERT_EQ(&added, help);
    EXPECT_EQ(help->name, "UIHelpPanel");
    EXPECT_EQ(ui.LayerOf(help), UiLayer::Dialogs);
    EXPECT_TRUE(help->blocksBeneath);
    EXPECT_EQ(ui.SourceOf(help), "UI/UIHelp.json");

    // Palette names and hex both read as colours.
    auto* panel = help->Find<Image>("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->color.a, 128 / 255.0f, 1e-6f);

    // ".Close:now" goes to the screen's own code; an unknown command is logged.
    auto* close = help->Find<Button>("panel/ButtonClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->actions, (std::vector<std::string>{".Close:now", ".Nothing"}));
    close->Click();
    EXPECT_EQ(help->closedWith, "now");
    EXPECT_TRUE(log.Contains("screen \"UIHelpPanel\" has no command \"Nothing\""));

    // Each instance of a template is a fresh tree.
    auto a = ui.Instantiate(help, "row"), b = ui.Instantiate(help, "row");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(static_cast<Label*>(a.get())->text(), "one");
    // gold is #FFCC40: green 0xCC is 204, and 204 / 255 = 0.8.
    EXPECT_NEAR(static_cast<Label*>(a.get())->color.g, 0.8f, 1e-6f);
    EXPECT_EQ(ui.Instantiate(help, "column"), nullptr);
    EXPECT_TRUE(log.Contains("UI/UIHelp.json: no template \"column\""));
    EXPECT_FALSE(log.Contains("unknown key"));
}

TEST_F(LayoutBindingTest, AWidgetTheCodeNeedsAndTheFileLacksIsNamedAndStoodInFor) {
    Write("UIHelp.json", R"({"name": "UIHelp", "children": [
        {"type": "Label", "name": "title"},
        {"type": "Widget", "name": "box", "children": [{"type": "Label", "name": "ButtonOk"}]}]})");
    LogCapture log;
    Widget& screen = ui.LoadScreen("UIHelp", std::make_unique<Widget>("UIHelp"));
    LayoutBinder binder(screen, ui.SourceOf(&screen));
    Label* title = binder.Bind<Label>("title");
    Button* ok = binder.Bind<Button>("box/ButtonOk");  // there, but a label
    Label* info = binder.Bind<Label>("box/infoText");  // not there at all
    EXPECT_EQ(title, screen.Find("title"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(info, nullptr);
    info->SetText("still usable");  // the screen's code runs on
    EXPECT_FALSE(info->activeSelf());
    // Problems are kept in the order of the Bind calls; title was found with the right type and
    // adds none.
    EXPECT_EQ(binder.problems(), (std::vector<std::string>{
                                     "UI/UIHelp.json: widget \"box/ButtonOk\" is not a Button",
                                     "UI/UIHelp.json: no widget \"box/infoText\" (a Label)",
                                 }));
    EXPECT_TRUE(log.Contains("no widget \"box/infoText\""));
    EXPECT_EQ(binder.Optional<Label>("box/infoText"), nullptr);

    // A missing file still gives the screen, and its binding names what it lacks.
    Widget& lost = ui.LoadScreen("UINone", std::make_unique<Widget>("UINone"));
    EXPECT_TRUE(log.Contains("UI/UINone.json"));
    LayoutBinder lostBinder(lost, ui.SourceOf(&lost));
    lostBinder.Bind("title");
    EXPECT_EQ(lostBinder.problems().size(), 1u);
}

TEST_F(LayoutBindingTest, ThePaletteNamesColoursOnceAndAnUnknownNameShowsUp) {
    LogCapture log;
    const UiStyle& style = UiStyle::Get();
    EXPECT_NEAR(style.Colour("gold").b, 0x40 / 255.0f, 1e-6f);
    Color c;
    EXPECT_TRUE(style.Resolve("#102030", c));
    EXPECT_FALSE(style.Resolve("golden", c));
    EXPECT_TRUE(log.Contains("colour \"broken\" should be"));  // a palette entry must be a colour itself
    // Colour still returns a colour for an unknown name, opaque magenta, and logs the name;
    // Resolve above reports the same case by returning false.
    Color magenta = style.Colour("golden");
    EXPECT_EQ(HexColor(magenta), "#FF00FFFF");
    EXPECT_TRUE(log.Contains("no colour \"golden\""));

    Widget* w = ui.LoadScreenFrom(Json::Deserialize(R"({"name": "S", "children": [
        {"type": "Image", "name": "i", "color": "golden"}]})"),
                                  "UI/S.json");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(log.Contains("UI/S.json: S/i: \"color\" should be a colour of UI/Style.json"));
}

}  // namespace
}  // namespace engine
