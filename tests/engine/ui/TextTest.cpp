/*
 * Follows text from its source to wrapped lines: labels resolve localisation terms and parameters,
 * ParseMarkup splits tagged text into runs with a colour and size, and BreakLines wraps the runs
 * to a width. The label tests load an English and a Chinese table on top of the shared fixture;
 * the markup tests need no UI and bring their own measuring function.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

using uitest::UiFixture;

// The term is a lookup key: the 26 in it is plain text, and the number shown comes from the VALUE
// parameter.
constexpr const char* kEn =
    R"({"code":"en","name":"English","terms":{"Don t give up now 26 to beat your Record":"Don't give up now! {VALUE} to beat your record","PLAY":"PLAY"}})";
constexpr const char* kZh =
    R"({"code":"zh","name":"Chinese","terms":{"Don t give up now 26 to beat your Record":"别放弃！还差 {VALUE} 分","PLAY":"开始"}})";

class LabelTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The base set-up resets Localization, so the tables have to be loaded after it.
        ASSERT_TRUE(Localization::LoadTable(kEn));
        ASSERT_TRUE(Localization::LoadTable(kZh));
    }
};

TEST_F(LabelTest, TermLabelsFollowParametersAndTheLanguage) {
    Widget& s = ui.CreateScreen("SaveMe", UiLayer::Dialogs);
    Label& info = s.Add<Label>("infoText");
    info.SetTerm("Don t give up now 26 to beat your Record").SetParameter("VALUE", "26");
    EXPECT_EQ(info.text(), "Don't give up now! 26 to beat your record");
    info.SetParameter("VALUE", "7");
    EXPECT_EQ(info.text(), "Don't give up now! 7 to beat your record");

    std::vector<std::string> seen;
    // The observer is static and captures seen by reference, so it must be cleared before seen
    // goes out of scope.
    Label::SetTextObserver([&](std::string_view t) { seen.emplace_back(t); });
    Localization::SetCurrentLanguage("zh");
    // The change re-translates live labels at once (the font atlas hears of it).
    EXPECT_EQ(seen, (std::vector<std::string>{"别放弃！还差 7 分"}));
    EXPECT_EQ(info.text(), "别放弃！还差 7 分");
    Label::SetTextObserver(nullptr);

    // The dump carries the term, its parameters and the result.
    auto dump = ui.DumpJson();
    const auto* node = dump.FindPath("SaveMe.infoText");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Find("text")->AsString(), "别放弃！还差 7 分");
    EXPECT_EQ(node->Find("term")->AsString(), "Don t give up now 26 to beat your Record");
    EXPECT_EQ(node->FindPath("params.VALUE")->AsString(), "7");

    // A literal drops the term; braces in it are left alone without parameters.
    info.SetText("{VALUE} coins");
    info.ClearParameters();
    EXPECT_EQ(info.text(), "{VALUE} coins");
    EXPECT_FALSE(info.usesTerm());
}

TEST_F(LabelTest, UsedCharactersCoverTermsAndLiteralLabels) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    s.Add<Label>("name").SetText("Zoë 滑板");
    std::string chars = ui.UsedCharacters();
    // The first three characters come from the Chinese table, although this test never selects
    // that language; the others come from the literal label.
    for (const char* c : {"开", "始", "别", "ë", "滑", "板", "Z"})
        EXPECT_NE(chars.find(c), std::string::npos) << c;
    // Equal first and last positions mean the character is listed once; the loop has already ruled
    // out that both are npos.
    EXPECT_EQ(chars.find("开"), chars.rfind("开"));
}

TEST(MarkupTest, ColourAndSizeTagsMakeRunsAndOtherTagsStayText) {
    Color base = Color::white();
    auto runs = ParseMarkup("Spin: <color=#FFCB00>Fast</color> <b>ok</b>", base, 20, false);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Spin: ");
    EXPECT_EQ(runs[1].text, "Fast");
    EXPECT_NEAR(runs[1].color.r, 1, 1e-6f);
    EXPECT_NEAR(runs[1].color.g, 0xCB / 255.0f, 1e-6f);
    EXPECT_NEAR(runs[1].color.b, 0, 1e-6f);
    EXPECT_EQ(runs[2].text, " ok");
    EXPECT_EQ(runs[2].color, base);

    // The understood size pair is removed, while the unknown blink tag, a closing b with no
    // opening one and an unreadable colour stay as text.
    EXPECT_EQ(StripMarkup("<size=30>Big</size> <blink>x</b> <color=nope>y"),
              "Big <blink>x</b> <color=nope>y");
    auto sized = ParseMarkup("a<size=30>B</size>", base, 20, false);
    ASSERT_EQ(sized.size(), 2u);
    EXPECT_EQ(sized[1].size, 30);

    // Plain text (a player's name) is never markup.
    auto plain = ParseMarkup("<color=#FF0000>Me</color>", base, 20, true);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<color=#FF0000>Me</color>");
}

TEST(MarkupTest, LinesBreakBeforeOverflowingWordsAndAroundChineseCharacters) {
    // Every character 10 wide.
    auto measure = [](std::string_view t, float) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a three-byte
        // Chinese character adds 10, not 30.
        float n = 0;
        for (char c : t)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) n += 10;
        return n;
    };
    auto texts = [](const std::vector<TextLine>& lines) {
        std::vector<std::string> out;
        for (auto& l : lines) {
            std::string s;
            for (auto& r : l.runs) s += r.text;
            out.push_back(s);
        }
        return out;
    };
    auto runs = ParseMarkup("New record! Continue", Color::white(), 20, false);
    // "New record!" has 11 characters, 110 wide, and fits in 120; adding " Continue" would need
    // 200, so that word moves down.
    auto lines = BreakLines(runs, 120, measure);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"New record!", "Continue"}));
    EXPECT_NEAR(lines[0].width, 110, 1e-3f);  // the space that ends a line does not count
    // A width of 40 holds four characters; there are no spaces, so the break falls between two
    // characters and leaves three.
    EXPECT_EQ(texts(BreakLines(ParseMarkup("新纪录继续刷新", Color::white(), 20, false), 40, measure)),
              (std::vector<std::string>{"新纪录继", "续刷新"}));
    // A width of 0 sets no limit: "b c" is 30 wide yet stays together, and the newline alone
    // breaks the text.
    EXPECT_EQ(texts(BreakLines(ParseMarkup("a\nb c", Color::white(), 20, false), 0, measure)),
              (std::vector<std::string>{"a", "b c"}));
    // A word longer than the line stays whole on its own line.
    EXPECT_EQ(texts(BreakLines(ParseMarkup("ab incomprehensible", Color::white(), 20, false), 50, measure)),
              (std::vector<std::string>{"ab", "incomprehensible"}));
}

}  // namespace
}  // namespace engine
