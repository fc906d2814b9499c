// The settings, language and store screens, pressed as a player would.
#include <tuple>

#include "ScreensFixture.h"
#include "analytics/SkaterTessaly.h"
#include "core/Json.h"
#include "engine/core/ExternalPages.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PreferenceStore.h"
#include "screens/ButtonSquash.h"
#include "screens/UIStore.h"

using namespace screenstest;
using S = gameState;

// Presses each toggle once and compares the field with the picture before and after, so a button
// wired to the wrong field or a picture that lags behind fails under that button's name.
TEST_F(Screens, SettingsButtonsFlipTheirFieldsShowThemAndSave) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    // All three start as complete, so the false values checked after the loop must come from
    // pressing the tutorial button.
    gs.tutorialComplete = gs.trickTutorialComplete = gs.vendingTutorialComplete = true;
    run.ui().ChangeState(S::Settings);
    run.Frames(2);
    // Reads a toggle as the player sees it, from its picture and not from the field, for example
    // at UISettings/panel/musicGroup/ButtonMusic/musicToggle/ImageOn.
    auto on = [](const char* group, const char* button, const char* toggle) {
        const std::string base = std::string("UISettings/panel/") + group + "/" + button + "/" + toggle;
        return engine::UiSystem::Instance().FindByName(base + "/ImageOn")->activeSelf();
    };
    struct Case {
        const char* group;
        const char* button;
        const char* toggle;
        // A pointer to member lets one loop read whichever field the row names, through
        // gs.*c.field.
        bool GameState::*field;
        bool inverse;  // the tutorial toggle shows "not complete"
    } cases[] = {
        {"musicGroup", "ButtonMusic", "musicToggle", &GameState::musicOn, false},
        {"sfxGroup", "ButtonSfx", "sfxToggle", &GameState::soundOn, false},
        {"leftHandedGroup", "ButtonLeftHanded", "leftHandedToggle", &GameState::leftHanded, false},
        {"saveMeGroup", "ButtonSaveMe", "saveMeToggle", &GameState::saveMeOn, false},
        {"highDetialGroup", "ButtonHighDetail", "highDetialToggle", &GameState::highDetail, false},
        {"notificationsGroup", "ButtonNotifications", "notificationsToggle", &GameState::notificationsOn, false},
        {"tutorialGroup", "ButtonTutorial", "tutorialToggle", &GameState::tutorialComplete, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const bool before = gs.*c.field;
        EXPECT_EQ(on(c.group, c.button, c.toggle), before != c.inverse);
        ASSERT_TRUE(run.Press(std::string("UISettings/panel/") + c.group + "/" + c.button));
        EXPECT_EQ(gs.*c.field, !before);
        // The tutorial row starts with its field true, so the picture is off (true != true). The
        // press makes the field false and the picture comes on (false != true).
        EXPECT_EQ(on(c.group, c.button, c.toggle), !before != c.inverse);
    }
    // The tutorial back on: the trick and vending tutorials start again too.
    EXPECT_FALSE(gs.trickTutorialComplete);
    EXPECT_FALSE(gs.vendingTutorialComplete);
    EXPECT_EQ(gs.shadowsOn, gs.highDetail);
    // A second store opened on the same file reads what has been saved while the game is still
    // running. The default of -1 tells a key that was never written from a saved 0.
    engine::PreferenceStore stored(app::PrefsPath(dir_.Path().string()));
    EXPECT_EQ(stored.GetInt("musicOn", -1), gs.musicOn ? 1 : 0);
    EXPECT_EQ(stored.GetInt("notificationsOn", -1), gs.notificationsOn ? 1 : 0);
}

// Granting consent takes one press and is stored at once. Taking it back only opens the dialog,
// and the stored consent stays 1 until the player answers there.
TEST_F(Screens, ConsentToggleOnlyWhereAskedGrantsDirectlyAndOpensTheDialogToTakeBack) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.userCountry = "US";
    run.ui().ChangeState(S::Settings);
    EXPECT_FALSE(engine::UiSystem::Instance().FindByName("UISettings/panel/targetedAdsGroup")->activeSelf());
    // Settings is left and entered again, so that the group's visibility is settled for the new
    // country.
    run.ui().ChangeState(S::MainMenu);
    gs.userCountry = "DE";
    gs.userConsent = 0;
    run.ui().ChangeState(S::Settings);
    run.Frames(2);
    ASSERT_TRUE(run.Press("UISettings/panel/targetedAdsGroup/ButtonTargetedAds"));
    EXPECT_EQ(gs.userConsent, 1);
    EXPECT_FALSE(run.ui().GDPRDialogueShown());
    ASSERT_TRUE(run.Press("UISettings/panel/targetedAdsGroup/ButtonTargetedAds"));
    EXPECT_EQ(gs.userConsent, 1) << "not revoked behind the player's back";
    EXPECT_TRUE(run.ui().GDPRDialogueShown());
}

// The settings' targeted-ads toggle reports each step: a direct grant as a
// click, the dialog it opens as one impression, and the answer there as a
// click with the dialog's context.
TEST_F(Screens, ConsentToggleReportsItsClicksAndOneImpressionPerShowing) {
    std::vector<std::tuple<std::string, std::string, std::string>> reports;
    // The observer is set before the launch is built, so no report is missed. It holds a reference
    // to the local list and must be taken off before that list goes away.
    Vantor::Analytics::SkaterTessaly::SetObserver([&](std::string_view type, const std::string& json) {
        if (type != "privacy_policy_consent") return;
        const auto v = Vantor::Core::Json::Deserialize(json);
        reports.emplace_back(v.Find("step")->AsString(), v.Find("click_result")->AsString(),
                             v.Find("context")->AsString());
    });
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.userCountry = "FR";
    gs.userConsent = 0;
    run.ui().ChangeState(S::Settings);
    run.Frames(2);
    // With consent at 0 the first press grants it and reports a click; the second finds it granted
    // and opens the dialog, which reports the impression.
    ASSERT_TRUE(run.Press("UISettings/panel/targetedAdsGroup/ButtonTargetedAds"));
    ASSERT_TRUE(run.Press("UISettings/panel/targetedAdsGroup/ButtonTargetedAds"));
    run.Frames(30);
    ASSERT_TRUE(run.ui().GDPRDialogueShown());
    ASSERT_TRUE(run.Press("ButtonGDPRDecline"));
    run.Frames(2);
    Vantor::Analytics::SkaterTessaly::SetObserver(nullptr);
    EXPECT_EQ(gs.userConsent, 0);
    using R = std::tuple<std::string, std::string, std::string>;
    // Comparing whole lists fails on a missing, extra or reordered report. The dialog was open for
    // more than 30 frames, so an impression sent per frame would show up here.
    EXPECT_EQ(reports, (std::vector<R>{{"click", "gave_ad_permission", "settings"},
                                       {"impression", "", "settings_popup"},
                                       {"click", "denied_ad_permission", "settings_popup"}}));
}

TEST_F(Screens, TheLanguageRelabelsOpenScreensAtOnceAndSurvivesARestart) {
    {
        // The inner scope ends the first launch, whose destructor quits the scene and closes the
        // preferences, before the second one starts on the same data folder.
        Launch run;
        ASSERT_TRUE(run.ToMainMenu());
        run.ui().ChangeState(S::Settings);
        run.ui().ChangeState(S::Language);
        run.Frames(2);
        ASSERT_TRUE(run.Press("UILanguage/ButtonChinese"));
        EXPECT_EQ(engine::Localization::CurrentLanguage(), "Chinese");
        auto* back = engine::UiSystem::Instance().Find<engine::Label>("UILanguage/ButtonBack/Text");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->displayText(), "返回");
    }
    // The current language is static and outlives the launch. Putting it back to English means
    // that the Chinese found after the restart must come from the saved preferences.
    engine::Localization::SetCurrentLanguage("English");
    Launch again;
    ASSERT_TRUE(again.ToMainMenu());
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Chinese");
    // Restored for the tests that run later in the same process.
    engine::Localization::SetCurrentLanguage("English");
}

TEST_F(Screens, TheStoreBuysWithItsButtonsAndReturnsWhereItWasOpened) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    // Just the price of the first product, which turns 2 gems into 300 coins.
    gs.wallet.AddGems(2);
    // The store is opened from Trick and not from the menu, so that a back button which simply
    // went home would fail.
    run.ui().ChangeState(S::Trick);
    run.ui().ChangeState(S::Store);
    run.Frames(2);
    auto* store = run.ui().panelAs<screens::UIStore>("UIStore");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->priceText[0]->displayText(), "2 gems");
    ASSERT_TRUE(run.Press("UIStore/scrollbar/Content/product0"));
    EXPECT_EQ(gs.wallet.coinsCount(), 300);
    EXPECT_EQ(store->coinsText->displayText(), "300");
    // The purchase leaves its dialog over the store, and it has to be closed before the back
    // button can be pressed.
    run.ui().panelAs<UIDialogue>("UIPurchase")->Close();
    // A refused request elsewhere changes the previous state; the store keeps its own.
    run.ui().ChangeState(S::Pinata);
    // After the refused request the previous state reads Store itself, so going back by it would
    // lead nowhere; the store has to remember Trick from when it was opened.
    ASSERT_TRUE(run.Press("UIStore/ButtonBack"));
    EXPECT_EQ(GameState::currentGameState, S::Trick);
}

// Opened pages are kept in a static list, cleared first so that the count at the end is this
// test's own. An address with a file scheme or a line break in it is refused and leaves no entry.
TEST_F(Screens, CompanyPagesOpenThroughTheUrlHandlerOnly) {
    engine::ExternalPages::ClearOpened();
    EXPECT_FALSE(engine::ExternalPages::Open("file:///etc/passwd"));
    EXPECT_FALSE(engine::ExternalPages::Open("https://a.example/\nrm -rf"));
    EXPECT_TRUE(engine::ExternalPages::opened().empty());
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    run.game().settings.privacyUrl = "https://vantor.example/privacy";
    run.ui().ChangeState(S::Settings);
    run.Frames(2);
    ASSERT_TRUE(run.Press("UISettings/panel/ButtonPrivacy"));
    ASSERT_EQ(engine::ExternalPages::opened().size(), 1u);
    EXPECT_EQ(engine::ExternalPages::opened()[0], "https://vantor.example/privacy");
}

// Growth maps the seconds a button has been held to the extra scale: 0 at the start, above 0.1 at
// 0.1 s, and 0.1 from 0.2 s on, however long the hold.
TEST_F(Screens, AHeldButtonGrowsWithItsSpringAndComesBackOnRelease) {
    using screens::ButtonSquash;
    EXPECT_FLOAT_EQ(ButtonSquash::Growth(0), 0);
    EXPECT_FLOAT_EQ(ButtonSquash::Growth(0.2f), 0.1f);
    EXPECT_GT(ButtonSquash::Growth(0.1f), 0.1f) << "it overshoots before it settles";
    EXPECT_FLOAT_EQ(ButtonSquash::Growth(5), 0.1f);

    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    run.ui().ChangeState(S::Settings);
    run.Frames(2);
    auto& uis = engine::UiSystem::Instance();
    const char* path = "UISettings/panel/ButtonLanguage";
    engine::Vector2 at;
    ASSERT_TRUE(uis.CheckPressable(path, &at));
    auto* button = uis.Find<engine::Button>(path);
    engine::Input::InjectPointerDown(at.x, at.y);
    // At 0.25 s the spring has passed its 0.2 s and settled, so the scale is 1 + 0.1 = 1.1.
    run.Frames(15);  // a quarter of a second
    EXPECT_NEAR(button->rect.localScale.x, 1.1f, 1e-3f);
    // Released at the point where it was pressed, so it counts as a click: the button returns to
    // its normal size and the language screen still opens.
    engine::Input::InjectPointerUp(at.x, at.y);
    run.Frames(2);
    EXPECT_FLOAT_EQ(button->rect.localScale.x, 1.0f);
    EXPECT_EQ(GameState::currentGameState, S::Language) << "the squash does not take the click";
}
