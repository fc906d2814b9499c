// Every term the game can show has a text in each shipped language, and the
// texts the run screen composes follow the player's language.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "ScreensFixture.h"
#include "content/Data.h"
#include "engine/assets/Assets.h"
#include "engine/locale/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "screens/UIGame.h"

using namespace screenstest;
namespace fs = std::filesystem;
using Vantor::Core::JsonValue;

namespace {
using Terms = std::map<std::string, std::string>;  // term -> where it is used

// emplace keeps an existing entry, so a term used in several places is looked up once and reported
// under the place added first. Empty terms are dropped rather than reported as missing.
void Add(Terms& terms, const std::string& term, const std::string& where) {
    if (!term.empty()) terms.emplace(term, where);
}

// Any layout file: every "term", and the placeholders marked as terms.
void AddLayoutTerms(const JsonValue& node, const std::string& file, Terms& terms) {
    // Walks the parsed JSON depth first. Strings, numbers and the like are neither object nor
    // array, so the recursion ends at them. The file name is passed down unchanged: a missing term
    // is reported by file, not by its position in it.
    if (const auto* o = node.AsObject()) {
        if (const auto* t = o->Find("term"); t && t->IsString()) Add(terms, t->AsString(), file);
        const auto* placeholder = o->Find("placeholder");
        const auto* isTerm = o->Find("placeholderIsTerm");
        if (placeholder && placeholder->IsString() && isTerm && isTerm->AsBool())
            Add(terms, placeholder->AsString(), file);
        for (const auto& [key, child] : *o) AddLayoutTerms(child, file, terms);
    } else if (const auto* a = node.AsArray()) {
        for (const auto& child : *a) AddLayoutTerms(child, file, terms);
    }
}

// Works on the live widgets instead of the JSON and never asks whether one is active, so hidden
// dialogs are covered too. The path grows by a name per level: a child Text of UILoadingScreen is
// reported as UILoadingScreen.Text.
void AddWidgetTerms(const engine::Widget& w, const std::string& path, Terms& terms) {
    if (const auto* l = dynamic_cast<const engine::Label*>(&w); l && l->usesTerm())
        Add(terms, l->term(), path);
    if (const auto* f = dynamic_cast<const engine::InputField*>(&w); f && f->placeholderIsTerm)
        Add(terms, f->placeholder, path);
    for (const auto& child : w.children()) AddWidgetTerms(*child, path + "." + child->name, terms);
}
}  // namespace

TEST_F(Screens, EveryTermTheGameUsesHasATextInEachLanguage) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Terms terms;

    const content::Data& data = *run.game().data;
    for (const auto& c : data.characters) Add(terms, c.name, "skater " + c.iap_id);
    for (const auto& b : data.boards) Add(terms, b.name, "board " + b.iap_id);
    for (const auto& t : data.tricks) Add(terms, t.name, "trick " + t.iap_id);
    for (const auto& l : data.locations) Add(terms, l.name, "location " + l.iap_id);
    for (const auto& c : data.challenges) Add(terms, c.description, "challenge " + std::to_string(c.id));

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(engine::Assets::Root() + "/UI", ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        JsonValue layout;
        ASSERT_TRUE(Vantor::Core::Json::TryDeserialize(text.str(), layout)) << entry.path();
        AddLayoutTerms(layout, entry.path().filename().string(), terms);
    }

    // Terms the code sets later (a label's term switched by state): every
    // literal handed to SetTerm or Translate in the sources.
    const std::regex literal(R"re((?:SetTerm|Translate|TranslateWith)\(\s*"([^"\\]*)")re");
    // The pattern wants a closing quote straight after the captured characters, and those exclude
    // backslashes, so a literal with an escape in it, or a variable as argument, is not picked up.
    // The match is not anchored at the front, so a literal given to TryTranslate counts as well.
    for (const auto& entry : fs::recursive_directory_iterator(std::string(SKATE_SOURCE_DIR) + "/src", ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it needs a name that lives through the
        // loop; a temporary from text.str() would be gone after the first expression.
        const std::string code = text.str();
        for (auto m = std::sregex_iterator(code.begin(), code.end(), literal); m != std::sregex_iterator(); ++m)
            Add(terms, (*m)[1].str(), entry.path().filename().string());
    }

    // What the screens built in code, shown or hidden.
    for (const engine::Widget* root : engine::UiSystem::Instance().Screens())
        AddWidgetTerms(*root, root->name, terms);
    auto* game = run.ui().panelAs<screens::UIGame>("UIGame");
    ASSERT_NE(game, nullptr);
    for (const auto& name : game->trickNames) Add(terms, name, "trick button");
    for (const char* rating : Board::kLandingRatings)
        Add(terms, screens::UIGame::LandingRatingTerm(rating), "landing");
    // A step of 0 adds no line to the landing text, so it has no term to look up.
    for (int step : {1, -1}) Add(terms, std::string(screens::UIGame::SpeedChangeTerm(step)), "landing");

    // With an empty harvest the language loop below would find nothing missing and pass, so a few
    // known terms must be present first.
    ASSERT_TRUE(terms.count("迈阿密"));
    ASSERT_TRUE(terms.count("Agree"));  // the consent dialog is among the screens
    ASSERT_TRUE(terms.count("Performance boost finished"));  // set only when a boost ends
    for (const char* code : {"en", "zh"}) {
        ASSERT_TRUE(engine::Localization::SetCurrentLanguage(code));
        // Collected into one string so a single run lists every gap with its place. The check is
        // an EXPECT, so a gap in English does not keep Chinese from being checked.
        std::string missing;
        for (const auto& [term, where] : terms) {
            std::string text;
            if (!engine::Localization::TryTranslate(term, text)) missing += "\n  \"" + term + "\" (" + where + ")";
        }
        EXPECT_EQ(missing, "") << "terms without a text in " << code;
    }
    // The language is shared by the whole process, so it is set back for tests that run after this
    // one.
    engine::Localization::SetCurrentLanguage("en");
}

TEST_F(Screens, TheLandingTextIsShownInThePlayersLanguage) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Board& board = run.board();
    auto* game = run.ui().panelAs<screens::UIGame>("UIGame");
    ASSERT_NE(game, nullptr);
    struct Case {
        const char* language;
        Board::LandingRating landing;
        const char* shown;
    } cases[] = {
        {"zh", {"AMAZING!", 88, -1}, "太棒了！（88%）\n减速！"},
        {"zh", {"OK", 50, 0}, "还行（50%）"},
        {"en", {"EPIC!", 97, 1}, "EPIC! (97%)\nSPEED UP!"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::Localization::SetCurrentLanguage(c.language));
        // Has to be set before the hook is called: the shown text is composed from lastLanding,
        // not from the string passed in, which appears in none of the expected results. With 88
        // and -1 the label reads 88% plus a second line for slowing down; with 0 there is no
        // second line.
        board.lastLanding = c.landing;
        board.hooks.setLandingText("the log's message");
        EXPECT_EQ(game->landingText->text(), c.shown);
    }
    board.hooks.setLandingText("");
    EXPECT_EQ(game->landingText->text(), "");
    engine::Localization::SetCurrentLanguage("en");
}

// A window shows the loading screen between the two steps of the build: it is
// up, and in the saved language, before the controller has loaded the profile.
TEST_F(Screens, TheLoadingScreenIsInTheSavedLanguageBeforeTheControllerIsMade) {
    ASSERT_TRUE(engine::Prefs::Open(app::PrefsPath(dir_.Path().string())));
    engine::Prefs::SetString("CurrentLanguage", "Chinese");
    ASSERT_TRUE(engine::Prefs::Save());
    // Saved and closed first, so the build below has to get the language from the stored
    // preferences, not from a store this test left open.
    engine::Prefs::Close();
    {
        engine::Scene scene;
        UIDebug* panel = app::BuildGameSceneStart(scene);
        EXPECT_EQ(GameState::Instance(), nullptr);
        auto& ui = engine::UiSystem::Instance();
        auto* text = ui.Find<engine::Label>("UILoadingScreen/Text");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(ui.GetScreen("UILoadingScreen")->activeSelf());
        EXPECT_EQ(text->displayText(), "加载中……");
        app::BuildGameSceneRest(scene, nullptr, panel);
        ASSERT_NE(GameState::Instance(), nullptr);
        EXPECT_NE(scene.FindObjectOfType<Board>(true), nullptr);
        scene.Quit();
    }
    engine::Prefs::Close();
    engine::Localization::SetCurrentLanguage("English");
}
