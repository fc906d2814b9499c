#include <filesystem>
#include <functional>
#include <set>

#include "ScreensFixture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

using namespace screenstest;

namespace {
void Walk(engine::Widget& w, const std::function<void(engine::Widget&)>& visit) {
    visit(w);
    for (auto& c : w.children()) Walk(*c, visit);
}
}  // namespace

// Every screen of the assembled game is read from its file under assets/UI,
// and everything its code names is there: a widget it binds, a command its
// buttons send, a sprite they show.
TEST_F(Screens, EveryLayoutFileLoadsCleanAndHoldsWhatItsScreensCodeUses) {
    engine::LogCapture log;
    Launch run;
    GameUI& ui = run.ui();
    for (const std::string& problem : ui.layoutProblems()) ADD_FAILURE() << problem;

    auto& sys = engine::UiSystem::Instance();
    for (std::string_view name : GameUI::PanelOrder()) {
        if (name == "UIDebug") continue;  // the tuning panel draws itself
        std::string source = sys.SourceOf(ui.panel(name));
        EXPECT_FALSE(source.empty()) << name << " is not read from a layout file";
        EXPECT_TRUE(engine::Assets::Exists(source)) << name << ": " << source;
    }
    std::set<std::string> used;
    for (engine::Widget* screen : sys.Screens()) {
        std::string source = sys.SourceOf(screen);
        if (!source.empty()) used.insert(source);
        Walk(*screen, [&](engine::Widget& w) {
            if (auto* img = dynamic_cast<engine::Image*>(&w); img && !img->sprite.empty()) {
                EXPECT_TRUE(engine::Assets::Exists(img->sprite))
                    << source << ": " << w.name << ": " << img->sprite;
            }
            // A caption centred on its button stays within it (a label without a
            // size would otherwise wrap inside a default box taller than the button).
            if (auto* caption = dynamic_cast<engine::Label*>(&w);
                caption && dynamic_cast<engine::Button*>(w.parent())) {
                engine::Rect inner = caption->ScreenRect(), outer = w.parent()->ScreenRect();
                if (outer.Contains(inner.center())) {
                    constexpr float slack = 1;
                    EXPECT_TRUE(inner.xMin() >= outer.xMin() - slack && inner.xMax() <= outer.xMax() + slack &&
                                inner.yMin() >= outer.yMin() - slack && inner.yMax() <= outer.yMax() + slack)
                        << source << ": " << w.parent()->name << "/" << w.name << " overflows its button";
                }
            }
            auto* b = dynamic_cast<engine::Button*>(&w);
            if (!b) return;
            for (const std::string& spec : b->actions) {
                std::string name = spec.substr(0, spec.find(':'));
                bool known =
                    name.rfind('.', 0) == 0 ? screen->HandlesAction(name.substr(1)) : sys.HasAction(name);
                EXPECT_TRUE(known) << source << ": " << w.name << ": " << spec;
            }
        });
    }
    // No file lies unused (a renamed screen leaves its old file behind), and
    // none has a key, type or colour the loader does not know.
    auto folder = std::filesystem::path(engine::Assets::Root()) / "UI";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".json" || file == "Style.json") continue;
        // The manager's stand-in for a panel without a screen of its own; the
        // assembled game has a screen for every panel.
        if (file == "UIPlaceholder.json") continue;
        EXPECT_TRUE(used.count("UI/" + file)) << file << " is used by no screen";
    }
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("UI layout"), std::string::npos) << line;
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("UI style"), std::string::npos) << line;
}
