#include <gtest/gtest.h>

#include "GameBoot.h"
#include "content/Timestamp.h"
#include "engine/ui/Label.h"

namespace gametest {
namespace {

// A challenge stored past its target completes at the launch's check, raises
// the challenges badge and names itself in the challenge banner; progress
// reported in a run does the same.
TEST_F(GameBoot, CompletedChallengesBounceTheBadgeAndShowTheirBanner) {
    const engine::DateTime now = engine::DateTime::FromCivil(2026, 4, 4, 10, 0, 0);
    engine::FixedWallClock clock(now);
    Edit([now](engine::PreferenceStore& s) {
        s.SetString("challengesTime", content::EncodeTimestamp(now.AddSeconds(3600)));  // this set's day goes on
        s.SetInt("gamesPlayed", 5);
        s.SetInt("ach0id", 4);  // jumps in total
        s.SetFloat("ach0targetValue", 40);
        s.SetFloat("ach0currentValue", 41);
        s.SetInt("ach1id", 5);  // pinatas in total
        s.SetFloat("ach1targetValue", 2);
        s.SetFloat("ach1currentValue", 1);
    });
    Launch run;
    GameState& gs = run.game();
    ASSERT_EQ(gs.data->activeChallenges.size(), 2u);
    EXPECT_TRUE(gs.data->activeChallenges[0].completed);
    EXPECT_TRUE(gs.challengesBadgeOn);
    auto banner = [&run](const std::string& title) {
        return run.RunUntil(
            [&] {
                auto* n = run.ui().runningNotification();
                return n && n->name == "UIChallengeNotification" && n->text &&
                       n->text->text().find(title) != std::string::npos;
            },
            1);
    };
    EXPECT_TRUE(banner(gs.data->activeChallenges[0].title));

    run.Frames(60 * 8);
    gs.challengesBadgeOn = false;
    gs.data->AddChallengeValue(5, 1, 0, gs.gamesPlayed);
    EXPECT_TRUE(gs.data->activeChallenges[1].completed);
    EXPECT_TRUE(gs.challengesBadgeOn);
    EXPECT_TRUE(banner(gs.data->activeChallenges[1].title));
}

}  // namespace
}  // namespace gametest
