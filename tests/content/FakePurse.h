/*
 * Implements Purse on two plain integers: the public booking calls hand the matching balance by
 * reference to the private Spend or Add, and a booking that goes through leaves one line in log,
 * in call order.
 */
#pragma once
// A purse with plain balances that records what was booked.
#include <string>
#include <string_view>
#include <vector>

#include "content/Purse.h"

namespace content::test {

class FakePurse : public Purse {
public:
    FakePurse(int coins = 0, int gems = 0) : coins(coins), gems(gems) {}
    int coins, gems;
    std::vector<std::string> log;  // "spend coins 50 upgrade_skater", ...

    int Coins() const override { return coins; }
    int Gems() const override { return gems; }
    bool SpendCoins(int amount, std::string_view context) override { return Spend(coins, amount, "coins", context); }
    bool SpendGems(int amount, std::string_view context) override { return Spend(gems, amount, "gems", context); }
    void AddCoins(int amount, std::string_view source) override { Add(coins, amount, "coins", source); }
    void AddGems(int amount, std::string_view source) override { Add(gems, amount, "gems", source); }

private:
    // A negative amount or one above the balance is refused, with balance and log left untouched.
    // From 50 coins, spending 50 succeeds and leaves 0, while 51 returns false. An amount of 0
    // succeeds and is logged.
    bool Spend(int& balance, int amount, const char* what, std::string_view context) {
        if (amount < 0 || balance < amount) return false;
        balance -= amount;
        log.push_back(std::string("spend ") + what + " " + std::to_string(amount) + " " + std::string(context));
        return true;
    }
    void Add(int& balance, int amount, const char* what, std::string_view source) {
        balance += amount;
        log.push_back(std::string("add ") + what + " " + std::to_string(amount) + " " + std::string(source));
    }
};

}  // namespace content::test
