/*
 * Draws many times from a fresh Data and compares the frequencies, or the set of ids seen, with
 * the expected odds. Each test seeds the shared generator first so that its draws repeat. Setting
 * unlocked flags between draws moves items into or out of the candidates.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/Data.h"
#include "content/ContentRandom.h"

namespace content {
namespace {

using T = Board::Type;

TEST(RandomPicks, BoardTypesFollowTheSpinCost) {
    content::SeedContentRandom(1234);
    Data data;
    std::map<T, int> byType;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) byType[data.GetBoard(data.GetRandomBoard(300))->type]++;
    // For a share of 0.82 over 20000 draws the standard deviation is about 0.0027, so a tolerance
    // of 0.015 spans more than five of them.
    EXPECT_NEAR(byType[T::Standard] / double(draws), 0.82, 0.015);
    EXPECT_NEAR(byType[T::Pro] / double(draws), 0.11, 0.01);
    EXPECT_NEAR(byType[T::Champion] / double(draws), 0.05, 0.01);
    EXPECT_NEAR(byType[T::Legend] / double(draws), 0.02, 0.005);

    for (int i = 0; i < 500; ++i) EXPECT_EQ(data.GetBoard(data.GetRandomBoard(299))->type, T::Standard);
    std::map<std::string, int> legends;
    for (int i = 0; i < 2000; ++i) legends[data.GetRandomBoard(T::Legend)]++;
    EXPECT_EQ(legends.size(), 4u);  // every board of the type, owned or not
}

TEST(RandomPicks, SkatersSkipTheStarterPackExceptForTheRareDraw) {
    content::SeedContentRandom(99);
    Data data;
    int starter = 0;
    std::map<std::string, int> seen;
    for (int i = 0; i < 10000; ++i) {
        std::string iap = data.GetRandomCharacter();
        ASSERT_NE(data.GetCharacter(iap), nullptr) << iap;
        seen[iap]++;
        if (iap == Data::kStarterCharacter) ++starter;
    }
    EXPECT_EQ(seen.size(), 8u);
    // The expected share means about 200 starter draws in 10000; the tolerance admits roughly 140
    // to 260.
    EXPECT_NEAR(starter / 10000.0, 0.02, 0.006);

    EXPECT_EQ(data.GetRandomUnlockedCharacter(), "zorvane.iap.character01");
    data.GetCharacter(6)->unlocked = true;
    std::map<std::string, int> owned;
    for (int i = 0; i < 200; ++i) owned[data.GetRandomUnlockedCharacter()]++;
    EXPECT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned.count("zorvane.iap.character08"), 1u);
}

TEST(RandomPicks, LockedTricksAndLocations) {
    content::SeedContentRandom(7);
    Data data;
    for (int i = 0; i < 200; ++i) {
        const Trick* t = data.GetTrick(data.GetRandomLockedTrick());
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->unlocked);
    }
    // Cheap spins: ids 1, 2, 3 first, in the profile's order.
    EXPECT_EQ(data.GetRandomLockedLocation(100, "132"), "zorvane.iap.location02");
    // The digits are location ids, which start at 0 while the names start at 01, so id 1 is
    // location02. Once owned it is passed over, and the next digit, 3, gives location04.
    data.GetLocation(1)->unlocked = true;
    EXPECT_EQ(data.GetRandomLockedLocation(100, "132"), "zorvane.iap.location04");
    data.GetLocation(3)->unlocked = true;
    EXPECT_EQ(data.GetRandomLockedLocation(100, "132"), "zorvane.iap.location03");
    data.GetLocation(2)->unlocked = true;
    EXPECT_NE(data.GetRandomLockedLocation(100, "1x2"), "");  // a bad digit is passed over
    EXPECT_NE(data.GetRandomLockedLocation(500, "123"), "");

    data.UnlockAll();
    EXPECT_EQ(data.GetRandomLockedTrick(), "");
    EXPECT_EQ(data.GetRandomLockedLocation(100, "123"), "");
    EXPECT_EQ(data.GetRandomLockedLocation(500, "123"), "");
}

}  // namespace
}  // namespace content
