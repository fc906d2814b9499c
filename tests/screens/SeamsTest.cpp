// Every seam of the assembled game scene is wired, or says in the code why
// it is empty: a seam left unset would silently skip its step in the game.
#include "ScreensFixture.h"
#include "core/Seam.h"

using namespace screenstest;

TEST_F(Screens, EverySeamOfTheAssembledGameIsWiredOrEmptyOnPurpose) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    std::string unwired;
    for (const std::string& name : seams::Unwired()) unwired += "\n  " + name;
    EXPECT_TRUE(unwired.empty()) << "unwired seams:" << unwired;
    // The scene's own seams are in the registry at all (the check is not vacuous).
    std::string all;
    for (const std::string& line : seams::Report()) all += line + "\n";
    EXPECT_NE(all.find("Board.runEnd: wired"), std::string::npos) << all;
    EXPECT_NE(all.find("BoardHooks.setScoreText: wired"), std::string::npos) << all;
}
