/*
 * Puts a price list with a repeated id through InitPrices and checks the text each item ends up
 * with.
 */
#include <gtest/gtest.h>

#include "content/Data.h"

TEST(DataPrices, EachItemTakesItsFirstLocalisedPriceAndTheRestKeepTheirLabels) {
    content::Data data;
    EXPECT_EQ(data.GetLocalisedPrice("zorvane.iap.pack01"), "") << "none in this edition";
    data.localisedPrices = {{"zorvane.iap.board02", "0,99 €"},
                            {"zorvane.iap.board02", "9,99 €"},
                            {"zorvane.iap.location06", "1,99 €"}};
    int refreshed = 0;
    data.onPricesChanged = [&] { ++refreshed; };
    // The whole list is one refresh: three entries, one of them a repeat, give a single
    // onPricesChanged call.
    data.InitPrices();
    EXPECT_EQ(data.GetBoard("zorvane.iap.board02")->price, "0,99 €");
    EXPECT_EQ(data.GetLocation("zorvane.iap.location06")->price, "1,99 €");
    EXPECT_EQ(data.GetBoard("zorvane.iap.board03")->price, "宝石 4");
    EXPECT_EQ(data.GetLocalisedPrice("zorvane.iap.board02"), "0,99 €");
    EXPECT_EQ(refreshed, 1);
}
