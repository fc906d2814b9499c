/*
 * Loads small English and Chinese tables into the static localization state and checks lookup,
 * language switching, parameter substitution, logging and change notices. Terms are looked up by
 * their literal key in the current language, and placeholders in the text found are then filled
 * from a parameter set. The fixture resets the shared state around each test, so every one starts
 * with the same two tables. The last test works without the fixture and loads the table files from
 * the source tree instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"

namespace engine {
namespace {

// The key is a plain identifier even where it looks like a sentence: the 26 in it is fixed, and
// only the text on the right has the {VALUE} placeholder.
constexpr const char* kEn = R"({"code":"en","name":"English","terms":{
  "Don t give up now 26 to beat your Record":"Don't give up now! {VALUE} to beat your record",
  "23h 12m":"{HOURS}h {MINUTES}m","PLAY":"PLAY"}})";
constexpr const char* kZh = R"({"code":"zh","name":"Chinese","terms":{
  "Don t give up now 26 to beat your Record":"别放弃！再得 {VALUE} 分","PLAY":"开始"}})";

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::Reset();
        // English goes in first, and the tests expect it to be current without having selected a
        // language.
        ASSERT_TRUE(Localization::LoadTable(kEn));
        ASSERT_TRUE(Localization::LoadTable(kZh));
    }
    void TearDown() override { Localization::Reset(); }
};

TEST_F(LocalizationTest, TranslatesInTheCurrentLanguageAndSwitchesByNameOrCode) {
    EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Translate("PLAY"), "PLAY");
    EXPECT_TRUE(Localization::SetCurrentLanguage("Chinese"));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "zh");
    EXPECT_EQ(Localization::Translate("PLAY"), "开始");
    // A code matches regardless of case and with a region suffix, so EN-us selects the table with
    // code en.
    EXPECT_TRUE(Localization::SetCurrentLanguage("EN-us"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");

    EXPECT_TRUE(Localization::HasLanguage("zh"));
    EXPECT_TRUE(Localization::HasLanguage("english"));
    EXPECT_FALSE(Localization::HasLanguage("French"));
    // A failed switch returns false and leaves the current language as it was.
    EXPECT_FALSE(Localization::SetCurrentLanguage("fr"));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
}

TEST_F(LocalizationTest, NamedParametersAreSubstitutedAndOtherBracesKept) {
    LocalParams p;
    p.Set("VALUE", "26");
    EXPECT_EQ(Localization::TranslateWith("Don t give up now 26 to beat your Record", p),
              "Don't give up now! 26 to beat your record");
    p.Set("HOURS", "3");
    p.Set("MINUTES", "07");
    p.Set("VALUE", "40");  // replaces, keeps one entry
    EXPECT_EQ(p.size(), 3u);
    EXPECT_EQ(Localization::TranslateWith("23h 12m", p), "3h 07m");
    // Only a closed {NAME} with a known name is replaced. SPEED and x are not set and stay, the
    // inner part of {{VALUE}} becomes 40 inside the outer braces, and the last {VALUE has no
    // closing brace.
    EXPECT_EQ(Localization::ApplyParams("{SPEED} {x} {{VALUE}} {VALUE", p), "{SPEED} {x} {40} {VALUE");
}

TEST_F(LocalizationTest, MissingTermShowsItselfAndLogsOnce) {
    LogCapture log;
    EXPECT_EQ(Localization::Translate("Nowhere to be found"), "Nowhere to be found");
    EXPECT_EQ(Localization::Translate("Nowhere to be found"), "Nowhere to be found");
    int lines = 0;
    for (auto& l : log.Lines())
        if (l.find("Nowhere to be found") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    std::string out;
    // TryTranslate reports a missing term through its result instead of handing back the key as
    // text.
    EXPECT_FALSE(Localization::TryTranslate("Nowhere to be found", out));
}

TEST_F(LocalizationTest, LanguageChangeNotifiesListenersAndBumpsGeneration) {
    int calls = 0;
    int id = Localization::AddLanguageChangedListener([&] { ++calls; });
    uint64_t g = Localization::generation();
    Localization::SetCurrentLanguage("zh");
    Localization::SetCurrentLanguage("zh");  // no change, no call
    EXPECT_EQ(calls, 1);
    // Only growth is checked, so a holder of cached text should compare generations and not count
    // on a step of one.
    EXPECT_GT(Localization::generation(), g);
    Localization::RemoveListener(id);
    Localization::SetCurrentLanguage("en");
    EXPECT_EQ(calls, 1);
}

TEST_F(LocalizationTest, BadTablesAreRejectedAndReloadReplaces) {
    LogCapture log;
    // The second argument names the source of the table; it has to show up in the log so that a
    // bad file can be found.
    EXPECT_FALSE(Localization::LoadTable("{not json", "broken.json"));
    EXPECT_FALSE(Localization::LoadTable(R"({"name":"X","terms":{}})", "nocode.json"));
    EXPECT_TRUE(log.Contains("broken.json"));
    EXPECT_TRUE(log.Contains("nocode.json"));
    // The code identifies a table: loading en again replaces its terms and leaves two languages,
    // and the current language uses the new text at once.
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"en","name":"English","terms":{"PLAY":"GO"}})"));
    EXPECT_EQ(Localization::Languages().size(), 2u);
    EXPECT_EQ(Localization::Translate("PLAY"), "GO");
}

TEST_F(LocalizationTest, UsedCharactersHoldEachCharacterOnce) {
    std::string chars = Localization::UsedCharacters();
    EXPECT_NE(chars.find("开"), std::string::npos);
    EXPECT_NE(chars.find("别"), std::string::npos);
    size_t first = chars.find("始");
    // This has to stop the test: with npos, first + 1 would wrap to 0 and the next search would
    // start from the beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(chars.find("始", first + 1), std::string::npos);
    // Counting bytes works for an ASCII letter, because the bytes of a multi-byte UTF-8 character
    // all lie above the ASCII range.
    EXPECT_EQ(std::count(chars.begin(), chars.end(), 'P'), 1);
}

TEST(LocalizationFiles, ShippedTablesLoadWithTheSameTerms) {
    Localization::Reset();
    ASSERT_EQ(Localization::LoadFolder(std::string(SKATE_SOURCE_DIR) + "/assets/Localization"), 2);
    ASSERT_TRUE(Localization::HasLanguage("en"));
    ASSERT_TRUE(Localization::HasLanguage("zh"));
    // Every English term has a Chinese text, so switching never shows a raw term.
    std::vector<std::string> terms = {"Don t give up now 26 to beat your Record", "12m 34s", "23h 12m",
                                      "READY"};
    for (auto& t : terms) {
        std::string en, zh;
        Localization::SetCurrentLanguage("en");
        EXPECT_TRUE(Localization::TryTranslate(t, en)) << t;
        Localization::SetCurrentLanguage("zh");
        EXPECT_TRUE(Localization::TryTranslate(t, zh)) << t;
        // Equal texts would mean that a term was left untranslated in one of the tables.
        EXPECT_NE(en, zh) << t;
    }
    Localization::Reset();
}

}  // namespace
}  // namespace engine
