/*
 * Launches the assembled game against a stored preference profile and checks what the launch
 * leaves in GameState, on screen and on disk. The usual path is to prepare the profile through
 * Edit, a Launch in an inner scope or the test environment, construct a Launch, let the start
 * sequence run to the main menu, then compare the live GameState with what Stored reads back. The
 * order matters: clocks, log captures, asset roots and memory overrides have to be in place before
 * the Launch they are meant to affect. Destroying a Launch quits the game and saves, so inner
 * scopes mark where one session ends and the next may read its profile.
 */
#include <climits>

#include "GameBoot.h"
#include "content/Timestamp.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/locale/Localization.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/prefs/FullDisk.h"
#include "game/DeviceMemory.h"

using namespace gametest;
using engine::DateTime;

namespace {
// A fixed instant, so times the game derives from the clock can be compared exactly instead of
// within a tolerance.
const DateTime kNow = DateTime::FromCivil(2026, 3, 14, 9, 30, 0);
}

// Walks one launch on an empty profile through its phases: loading screen, start sequence, main
// menu, stored profile and music fade. The defaults checked here are the baseline that the
// damaged-profile test falls back to.
TEST_F(GameBoot, FirstLaunchHoldsTheLoadingScreenThenShowsTheMainMenuWithTheDefaultProfile) {
    // Has to exist before the Launch, because the profile's default times are stamped from the
    // clock while the game loads.
    engine::FixedWallClock clock(kNow);
    Launch run;
    GameState& gs = run.game();
    EXPECT_EQ(GameState::currentGameState, gameState::None);
    EXPECT_TRUE(run.ui().LoadingScreenShown());
    EXPECT_TRUE(gs.baseLoaded);

    // The start sequence waits one second of game time, then 0.1 s.
    run.Frames(60);
    // Sixty frames make one second at the 60 frames per second these tests count in, so the
    // sequence is still short of its 1.1 seconds and no state has been entered.
    EXPECT_EQ(GameState::currentGameState, gameState::None);
    ASSERT_TRUE(run.RunToMainMenu());
    // 1 s plus 0.1 s gives 1.1 s. The small allowance absorbs rounding from adding up frame steps,
    // and the upper bound of 1.2 s leaves room for a few frames but not for another wait.
    EXPECT_GE(run.scene.time().time, 1.1 - 1e-6);
    EXPECT_LT(run.scene.time().time, 1.2);
    EXPECT_FALSE(run.ui().LoadingScreenShown());
    EXPECT_TRUE(run.ui().MainMenuShown());
    EXPECT_FALSE(run.ui().GDPRDialogueShown());

    // No lookup address: the country stays unknown, which needs no consent.
    EXPECT_EQ(gs.userCountry, "--");
    EXPECT_EQ(gs.userConsent, 1);
    EXPECT_EQ(gs.sessionNumber, 1);
    EXPECT_EQ(gs.playerTrial, "gameplay_tweak");
    EXPECT_EQ(gs.playerGroup, "C");
    EXPECT_EQ(engine::Physics2D::gravity().y, -9.81f);
    // 33 characters is one leading letter and 32 hexadecimal digits, the shape of the id stored in
    // the new-version test below.
    EXPECT_EQ(gs.userId.size(), 33u);
    // Either order is a valid outcome, so the test accepts both and prints the value if it is
    // neither.
    EXPECT_TRUE(gs.prizesOrder == "123" || gs.prizesOrder == "132") << gs.prizesOrder;
    EXPECT_EQ(gs.wallet.coinsCount(), 0);
    EXPECT_EQ(gs.wallet.goldCount(), 0);
    EXPECT_EQ(gs.freeSpinTime, kNow);
    // 48 * 3600 is 172800 seconds: the starter pack's time lies two days after the first launch.
    EXPECT_EQ(gs.wallet.packTime(), kNow.AddSeconds(48 * 3600));
    EXPECT_TRUE(gs.musicOn);
    EXPECT_FALSE(gs.ragdollAnimations);
    EXPECT_FLOAT_EQ(gs.boardRotationSpeed, 0.55f);
    EXPECT_EQ(gs.data->selectedLocationId, 0);

    // The selected location's scenery and ramp are up, the other ramps are off,
    // and the ten coins wait inactive in their container.
    ASSERT_TRUE(gs.environment);
    EXPECT_TRUE(gs.environment->activeSelf());
    EXPECT_EQ(gs.environment->name(), gs.data->GetLocation(0)->prefab_name);
    ASSERT_GT(gs.ramps.size(), 1u);
    ASSERT_TRUE(gs.ramps[0]);
    EXPECT_TRUE(gs.ramps[0]->activeSelf());
    // An empty slot in the ramp list is as acceptable as an inactive ramp; only an active one
    // besides ramp 0 is wrong, and the index is printed to tell which.
    for (size_t i = 1; i < gs.ramps.size(); ++i) EXPECT_TRUE(!gs.ramps[i] || !gs.ramps[i]->activeSelf()) << i;
    for (const auto& coin : gs.pickups.pickups()) {
        ASSERT_TRUE(coin);
        EXPECT_FALSE(coin->gameObject()->activeSelf());
    }
    EXPECT_EQ(gs.GetActivePickupCount(), 0);

    // The consent step saved the profile already.
    auto stored = Stored();
    // The fallback -5 is a value the game does not use here. A missing key therefore shows up as
    // -5 and cannot be mistaken for an unanswered consent, which is -1.
    EXPECT_EQ(stored.GetInt("userConsent", -5), 1);
    EXPECT_EQ(stored.GetInt("sessionNumber", -5), 1);
    EXPECT_EQ(stored.GetString("userId"), gs.userId);
    EXPECT_EQ(stored.GetString("packTime"), content::EncodeTimestamp(kNow.AddSeconds(48 * 3600)));
    EXPECT_EQ(stored.GetString("applicationVersion"), engine::Application::version());
    EXPECT_TRUE(stored.HasKey("ragdollAnimations"));

    // The music fades in to full volume over a second of unscaled time.
    run.Frames(61);
    // 61 frames are one more than the second the fade lasts, so the last step has been applied
    // when the volume is compared.
    EXPECT_FLOAT_EQ(gs.musicVolume, GameState::maxMusicVolume);
}

// Changes one field of each kind in a first session, ends it, and compares a second session with
// those values. Nearly every value differs from its default, since a default would also match if
// nothing had been stored.
TEST_F(GameBoot, SecondLaunchReadsBackWhatTheFirstSaved) {
    std::string userId;
    {
        // This clock belongs to the inner scope only; it is gone before the clock of the second
        // session is made.
        engine::FixedWallClock clock(kNow);
        Launch run;
        ASSERT_TRUE(run.RunToMainMenu());
        GameState& gs = run.game();
        userId = gs.userId;
        gs.wallet.AddCoins(1234);
        gs.wallet.AddGems(56);
        for (int i = 0; i < 3; ++i) gs.wallet.CountSpin();
        // One hour after the first launch is already 23 hours in the past at the second one. An
        // expired time must come back as it was stored and not be replaced.
        gs.freeSpinTime = kNow.AddSeconds(3600);
        gs.tutorialComplete = true;
        gs.musicOn = false;
        gs.cameraMode = 2;
        gs.boardRotationSpeed = 0.75f;
        gs.ragdollAnimations = true;
        gs.data->GetBoard("zorvane.iap.board05")->unlocked = true;
        gs.data->selectedBoardId = gs.data->GetBoard("zorvane.iap.board05")->id;
        gs.data->GetLocation("zorvane.iap.location03")->highscore = 777;
    }  // quitting saves
    // A day later than the first session, so a time read from the profile can be told from one
    // newly stamped at this launch.
    engine::FixedWallClock clock(kNow.AddSeconds(86400));
    Launch run;
    GameState& gs = run.game();
    // These values are compared before the start sequence runs: the profile is already in memory
    // once the Launch is constructed.
    EXPECT_EQ(gs.userId, userId);
    EXPECT_EQ(gs.wallet.coinsCount(), 1234);
    EXPECT_EQ(gs.wallet.goldCount(), 56);
    EXPECT_EQ(gs.wallet.spinCount(), 3);
    EXPECT_EQ(gs.freeSpinTime, kNow.AddSeconds(3600));
    // Not set by the test: the first launch stamped it with kNow. Had the second launch stamped it
    // anew, it would read a day later.
    EXPECT_EQ(gs.challengesTime, kNow);
    EXPECT_TRUE(gs.tutorialComplete);
    EXPECT_FALSE(gs.musicOn);
    EXPECT_EQ(gs.cameraMode, 2);
    EXPECT_FLOAT_EQ(gs.boardRotationSpeed, 0.75f);
    EXPECT_FALSE(gs.ragdollAnimations);  // saved, never read back
    EXPECT_TRUE(gs.data->GetBoard("zorvane.iap.board05")->unlocked);
    EXPECT_EQ(gs.data->selectedBoardId, gs.data->GetBoard("zorvane.iap.board05")->id);
    EXPECT_EQ(gs.data->GetLocation("zorvane.iap.location03")->highscore, 777);
    EXPECT_EQ(gs.userConsent, 1);
    ASSERT_TRUE(run.RunToMainMenu());
    EXPECT_EQ(gs.sessionNumber, 2);
    EXPECT_EQ(gs.musicVolume, 0.0f);  // music off: faded out, not in
}

// Saves a profile on a working disk, then starts again on a full one. Reading must still work,
// play must go on, and the player gets one banner about it, not one for each failed save.
TEST_F(GameBoot, AFullDiskAtLaunchShowsTheStoredProfileAndSaysOnceThatProgressCannotBeSaved) {
    // Runs frames until the banner is the current notification or the limit of 0.5 is reached, so
    // a call also moves the game forward. With no notification running the pointer is null, which
    // counts as not shown.
    auto bannerShown = [](Launch& run) {
        return run.RunUntil(
            [&] {
                auto* n = run.ui().runningNotification();
                return n && n->name == "UICannotSaveNotification";
            },
            0.5);
    };
    std::string userId;
    {
        Launch run;
        ASSERT_TRUE(run.RunToMainMenu());
        userId = run.game().userId;
        run.game().wallet.AddCoins(300);
        EXPECT_FALSE(bannerShown(run));  // a disk that works says nothing
    }
    // Filled only after the first session has ended, so its quit could still store the id and the
    // 300 coins. It is declared ahead of the Launch and thus outlives it: the quit at the end of
    // the test meets a full disk as well.
    engine::test::FullDisk full;
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    EXPECT_EQ(gs.userId, userId);
    EXPECT_EQ(gs.wallet.coinsCount(), 300);
    // The session is counted in memory even though the new number cannot be stored.
    EXPECT_EQ(gs.sessionNumber, 2);
    EXPECT_TRUE(bannerShown(run));
    // Eight seconds give the banner time to leave. An empty queue afterwards shows that no second
    // copy was waiting behind the first.
    run.Frames(60 * 8);
    EXPECT_EQ(run.ui().runningNotification(), nullptr);
    EXPECT_EQ(run.ui().queuedNotifications(), 0u);
}

// The game's assets with only the named term tables readable.
class AssetsWithTables {
public:
    explicit AssetsWithTables(const std::vector<std::string>& tables) : real_(engine::Assets::Root()) {
        namespace fs = std::filesystem;
        for (const auto& e : fs::directory_iterator(real_))
            if (e.path().filename() != "Localization")
                fs::create_directory_symlink(e.path(), dir_.Path() / e.path().filename());
        fs::create_directory(dir_.Path() / "Localization");
        for (const auto& t : tables)
            fs::copy_file(real_ + "/Localization/" + t, dir_.Path() / "Localization" / t);
        // Localization is reset whenever the root changes, here and in the destructor, so that the
        // next Launch takes its language from the tables under the current root.
        engine::Localization::Reset();
        engine::Assets::SetRoot(dir_.Path().string());
    }
    // Points the root back to the real assets before the members are destroyed, so the temporary
    // directory is no longer the asset root when dir_ goes.
    ~AssetsWithTables() {
        engine::Assets::SetRoot(real_);
        engine::Localization::Reset();
    }

private:
    engine::test::TempDir dir_;
    std::string real_;
};

TEST_F(GameBoot, AStoredLanguageThatCannotBeLoadedIsKeptForTheNextLaunch) {
    struct Case {
        std::string stored;
        std::vector<std::string> tables;
        std::string shown;
    };
    for (const Case& c : {Case{"Chinese", {}, ""}, Case{"English", {"zh.json"}, "Chinese"}}) {
        SCOPED_TRACE(c.stored);
        Edit([&](engine::PreferenceStore& s) { s.SetString("CurrentLanguage", c.stored); });
        {
            AssetsWithTables assets(c.tables);
            Launch run;
            ASSERT_TRUE(run.RunToMainMenu());
            EXPECT_EQ(engine::Localization::CurrentLanguage(), c.shown);
            // Saves on purpose while the substitute language is up, the moment at which the stored
            // choice could be overwritten. The quit at the end of this scope saves once more,
            // still with the reduced tables, since the Launch is destroyed before the assets.
            run.game().SaveBase();
        }
        EXPECT_EQ(Stored().GetString("CurrentLanguage"), c.stored);
        // The real tables are back here, so the stored choice takes effect again.
        Launch run;
        EXPECT_EQ(engine::Localization::CurrentLanguage(), c.stored);
    }
}

// Fills the profile with wrong types, unreadable times and numbers out of range, then requires a
// normal launch. A bad entry falls back to its own default and leaves good neighbours alone.
TEST_F(GameBoot, HostileProfileBootsCleanly) {
    engine::FixedWallClock clock(kNow);
    Edit([](engine::PreferenceStore& s) {
        s.SetString("coinsCount", "lots");  // wrong type: absent
        // A float under an integer key counts as absent: the expected gem count is 0, not 3 from
        // cutting off the fraction.
        s.SetFloat("goldCount", 3.5f);
        s.SetInt("userId", 5);        // absent: a new id
        s.SetInt("userCountry", 49);  // absent: "--", looked up again
        s.SetString("freeSpin", "not a time");
        s.SetString("challengesTime", "-4611686018427387904");
        s.SetString("pinataTime", "0");
        // More digits than a 64-bit integer can hold. The expected result is the first-launch
        // value, two days after kNow.
        s.SetString("packTime", "99999999999999999999999");
        s.SetInt("ratingDate", 12);
        s.SetString("highDetail", "yes");  // absent: by memory
        s.SetInt("userConsent", 7);        // not a value the game writes: ask again
        // Adding one to INT_MAX would overflow a signed int, which is undefined in C++, so the
        // count has to stay at its top.
        s.SetInt("sessionNumber", INT_MAX);
        s.SetString("prizesOrder", "");
        s.SetInt("selectedLocationId", 999);
        s.SetInt("selectedCharacterId", -3);
        // Item entries with an id beyond the range, a negative id and an id that is text. The
        // launch has to get past all three and still reach the main menu.
        s.SetInt("ch0id", 999);
        s.SetInt("ch0unlocked", 1);
        s.SetInt("bo0id", -1);
        s.SetString("lo0id", "zero");
        // The one valid setting among the bad ones; it must survive, which shows that the profile
        // is not thrown away as a whole.
        s.SetFloat("boardRotationSpeed", 0.9f);
        s.SetString("cameraZoom", "wide");  // keeps the default
        s.SetString("CurrentLanguage", "Klingon");
    });
    engine::LogCapture log;
    Launch run;
    GameState& gs = run.game();
    EXPECT_EQ(gs.wallet.coinsCount(), 0);
    EXPECT_EQ(gs.wallet.goldCount(), 0);
    EXPECT_EQ(gs.userId.size(), 33u);
    EXPECT_EQ(gs.userCountry, "--");
    EXPECT_EQ(gs.freeSpinTime, kNow);
    EXPECT_EQ(gs.challengesTime, kNow);
    EXPECT_EQ(gs.pinataTime, kNow);
    EXPECT_EQ(gs.wallet.packTime(), kNow.AddSeconds(48 * 3600));
    EXPECT_EQ(gs.ratingDate, kNow);
    // The stored 7 becomes -1, unanswered. Only the start sequence settles it: the lookup fails,
    // the country stays unknown, and the consent ends at 1 further down.
    EXPECT_EQ(gs.userConsent, -1);
    EXPECT_EQ(gs.data->selectedLocationId, 0);
    EXPECT_EQ(gs.data->selectedCharacterId, 0);
    EXPECT_TRUE(gs.prizesOrder == "123" || gs.prizesOrder == "132") << gs.prizesOrder;
    EXPECT_FLOAT_EQ(gs.boardRotationSpeed, 0.9f);
    EXPECT_FLOAT_EQ(gs.cameraZoom, 5.5f);
    ASSERT_TRUE(run.RunToMainMenu());
    EXPECT_EQ(gs.sessionNumber, INT_MAX);  // does not wrap
    EXPECT_EQ(gs.userConsent, 1);
    EXPECT_TRUE(log.Contains("Country lookup failed"));
    // The mended profile is what is stored now.
    auto stored = Stored();
    // The key held text before. Reading it as an integer with the fallback -1 and getting 0 shows
    // that it was rewritten with the proper type.
    EXPECT_EQ(stored.GetInt("coinsCount", -1), 0);
    EXPECT_EQ(stored.GetString("freeSpin"), content::EncodeTimestamp(kNow));
    EXPECT_EQ(stored.GetInt("selectedLocationId", -1), 0);
}

// Pins the memory limit from both sides: 2000 MB is still low detail and 2001 MB is high. A stored
// value overrides memory in both directions, and only a stored 1 means high, as the 2 at 4096 MB
// shows.
TEST_F(GameBoot, DetailLevelOfAFirstLaunchFollowsDeviceMemoryAndAStoredValueWins) {
    struct Case {
        int memoryMB;
        int stored;  // -1: none
        bool high;
    } cases[] = {{1500, -1, false}, {2000, -1, false}, {2001, -1, true}, {4096, -1, true},
                 {1500, 1, true},   {4096, 0, false},  {4096, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.memoryMB << " MB, stored " << c.stored);
        Edit([&](engine::PreferenceStore& s) {
            // The previous case's session saved its own profile. Without the wipe, its highDetail
            // would be read as a stored value and hide the decision by memory.
            s.DeleteAll();
            if (c.stored >= 0) s.SetInt("highDetail", c.stored);
        });
        game::SetSystemMemoryForTests(c.memoryMB);
        engine::LogCapture log;
        Launch run;
        EXPECT_EQ(run.game().highDetail, c.high);
        EXPECT_EQ(run.game().shadowsOn, c.high);
        EXPECT_TRUE(log.Contains("Device memory: " + std::to_string(c.memoryMB) + " MB"));
    }
    // Zero takes the override away again, so later tests and the check below see the memory of the
    // machine they run on.
    game::SetSystemMemoryForTests(0);
    EXPECT_GT(game::SystemMemoryMB(), 0);  // the real device reads too
}

// Stores a version other than the running one. The rated, dismissed and shared fields belong to a
// version and start over, while coins and user id belong to the player and stay.
TEST_F(GameBoot, NewVersionStartsTheRatePromptsOverButKeepsTheWallet) {
    Edit([](engine::PreferenceStore& s) {
        s.SetString("applicationVersion", "0.0.1-old");
        s.SetInt("rated", 1);
        s.SetInt("ratingDismissedCount", 2);
        s.SetInt("shared", 1);
        s.SetInt("coinsCount", 40);
        s.SetString("userId", "A0123456789abcdef0123456789abcdef");
    });
    Launch run;
    EXPECT_FALSE(run.game().rated);
    EXPECT_EQ(run.game().ratingDismissedCount, 0);
    EXPECT_FALSE(run.game().shared);
    EXPECT_EQ(run.game().wallet.coinsCount(), 40);
    EXPECT_EQ(run.game().userId, "A0123456789abcdef0123456789abcdef");
    // A returning player without an experiment group is in the default one at once.
    EXPECT_EQ(run.game().playerGroup, "C");
}

// Covers the moments at which the profile is written, on pause and on quit, and the one at which
// it must not be: before it was loaded, when a save would replace real progress with defaults.
TEST_F(GameBoot, PauseStopsGameTimeAndSavesQuitSavesAndNothingIsSavedBeforeLoading) {
    {
        engine::PreferenceStore empty("");
        // Sends saves to a store the test can inspect. It is a local object, so the current store
        // has to be set back before the block ends.
        engine::Prefs::SetCurrent(&empty);
        GameState unloaded;            // never created in a scene: the profile was not loaded
        unloaded.wallet.AddCoins(99);  // the wallet's own save is held back too
        unloaded.SaveBase();
        engine::Prefs::SetCurrent(nullptr);
        EXPECT_EQ(empty.Size(), 0u);
    }

    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    gs.repeatableCounter = 321;
    gs.prizesWonCount = 1;
    run.scene.Pause(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // A pause touches more than time and storage: the rating dismissal count is expected to go
    // from 0 to 1.
    EXPECT_EQ(gs.ratingDismissedCount, 1);
    EXPECT_EQ(Stored().GetInt("repeatableCounter", -1), 321);
    run.scene.Pause(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // The run's pause dialog keeps game time stopped after a resume.
    bool pauseOpen = true;
    // Answers in place of the run's pause dialog. The resume asks this hook before it lets time
    // run, so an open dialog keeps the scale at 0.
    gs.hooks.runPauseOpen.Replace([&] { return pauseOpen; });
    run.scene.Pause(true);
    run.scene.Pause(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // Differs from the 321 saved by the pause, so finding 322 on disk can only come from the quit.
    gs.repeatableCounter = 322;
    run.scene.Quit();
    EXPECT_EQ(Stored().GetInt("repeatableCounter", -1), 322);
}

// Dirties the profile first, with everything unlocked and coins added, so that each reset is
// visible. LockAll also draws a new user id and takes consent back to unanswered.
TEST_F(GameBoot, LockAllGivesTheProfileOfAFirstLaunch) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    gs.UnlockAll();
    EXPECT_EQ(gs.data->GetLockedBoardCount(), 0);
    gs.wallet.AddCoins(50);
    std::string oldId = gs.userId;
    gs.LockAll();
    EXPECT_EQ(gs.wallet.coinsCount(), 0);
    EXPECT_NE(gs.userId, oldId);
    EXPECT_EQ(gs.userConsent, -1);
    EXPECT_GT(gs.data->GetLockedBoardCount(), 0);
    // The key is gone altogether, not stored as 0: the profile was erased from disk as well as
    // from memory.
    EXPECT_FALSE(Stored().HasKey("coinsCount"));
}
