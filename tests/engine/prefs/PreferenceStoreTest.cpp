/*
 * Checks a PreferenceStore against real files in a temporary directory, within one object and
 * across a reopen. The persistence tests share a pattern: an inner scope fills a store and is left
 * so that the store is destroyed, then a new store on the same path shows what reached the file.
 * Save is the step that writes, so a test that expects data later asserts its result first. Lost
 * keys and type mismatches are told from stored values by passing a default that differs from what
 * was set.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TempDir.h"

namespace engine {
namespace {

using test::TempDir;

// Compares floats by representation. With ==, -0.0f equals 0.0f and a NaN equals nothing, itself
// included, so a lost sign would pass and a perfectly kept NaN would fail.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

TEST(PreferenceStore, AbsentKeysGiveTheDefaultAndSetsAreVisibleAtOnce) {
    TempDir dir;
    PreferenceStore store(dir.File("prefs.db"));
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("coinsCount"));
    // A default passed in comes back unchanged; without one an absent int reads as 0 and an absent
    // string as empty.
    EXPECT_EQ(store.GetInt("coinsCount", 7), 7);
    EXPECT_EQ(store.GetInt("coinsCount"), 0);
    EXPECT_EQ(store.GetFloat("gameSpeed", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("userId", "none"), "none");
    EXPECT_EQ(store.GetString("userId"), "");

    // No Save follows these sets, so the reads below must be answered from the pending values.
    store.SetInt("coinsCount", std::numeric_limits<int32_t>::min());
    store.SetFloat("gameSpeed", 2.25f);
    store.SetString("userId", "abc");
    EXPECT_EQ(store.GetInt("coinsCount", 7), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetFloat("gameSpeed"), 2.25f);
    EXPECT_EQ(store.GetString("userId"), "abc");
    EXPECT_TRUE(store.HasKey("gameSpeed"));
}

TEST(PreferenceStore, AKeyOfAnotherTypeReadsAsAbsentAndASetReplacesTheType) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        PreferenceStore store(path);
        store.SetInt("k", 5);
        EXPECT_TRUE(store.HasKey("k"));
        EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f);
        EXPECT_EQ(store.GetString("k", "d"), "d");
        // The int is still 5 after two reads with the wrong type: a mismatch gives the default and
        // neither converts nor drops the value.
        EXPECT_EQ(store.GetInt("k", -1), 5);

        // A key has one value of one type, so the string pushes the int out and the int read falls
        // back to -1.
        store.SetString("k", "five");
        EXPECT_EQ(store.GetInt("k", -1), -1);
        EXPECT_EQ(store.GetString("k"), "five");
        store.SetFloat("k", 5.0f);
        EXPECT_EQ(store.GetString("k", "d"), "d");
        EXPECT_EQ(store.GetFloat("k"), 5.0f);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reopened(path);
    // Only the last of the three types may come back from the file; a leftover int would read as 5
    // here, and a leftover row would raise the entry count above 1.
    EXPECT_EQ(reopened.GetInt("k", -1), -1);
    EXPECT_EQ(reopened.GetFloat("k"), 5.0f);
    ASSERT_EQ(reopened.Entries().size(), 1u);
    EXPECT_EQ(reopened.Entries()[0].Type(), PrefType::Float);
}

TEST(PreferenceStore, ValuesSurviveSaveAndReopenExactly) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    // Values that a careless conversion would change: 0.1f has no exact binary form, -0.0f can
    // lose its sign, denorm_min can be flushed to zero, and the NaN can lose its low bits.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc12345u)};  // NaN with a payload
    // The quotes and the SQL text must be stored as plain data, and the empty string must come
    // back as a present key.
    const std::string strings[] = {
        "",
        "it's \"quoted\"; DROP TABLE prefs; --",
        "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9B\xB9",  // été 日本 🛹
        std::string(5000, 'x'),
    };
    {
        PreferenceStore store(path);
        for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(strings); ++i) store.SetString("s" + std::to_string(i), strings[i]);
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        // Keys need the same care with quotes and multibyte characters as values do.
        store.SetInt("key with 'quote' and \xE2\x82\xAC", 42);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(path);
    ASSERT_TRUE(store.IsPersistent());
    for (size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i))), Bits(floats[i])) << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        // The default "absent" separates a stored empty string from a lost key; without it both
        // would read as "".
        EXPECT_EQ(store.GetString("s" + std::to_string(i), "absent"), strings[i]) << i;
    }
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("key with 'quote' and \xE2\x82\xAC"), 42);
    // 6 floats, 4 strings and 3 ints make 13, so no key was merged with another or added.
    EXPECT_EQ(store.Size(), std::size(floats) + std::size(strings) + 3);
}

TEST(PreferenceStore, ChangesReachTheFileOnlyAtSave) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        PreferenceStore store(path);
        store.SetInt("saved", 1);
        ASSERT_TRUE(store.Save());
        // One change to a saved key and one new key are left pending when the store is destroyed;
        // destruction alone must not write them.
        store.SetInt("saved", 2);
        store.SetInt("unsaved", 3);
    }
    PreferenceStore store(path);
    EXPECT_EQ(store.GetInt("saved"), 1);
    EXPECT_FALSE(store.HasKey("unsaved"));
}

TEST(PreferenceStore, DeletesArePersistedAtSave) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        PreferenceStore store(path);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "3");
        ASSERT_TRUE(store.Save());
        // "a" is already in the file, so the delete has to be carried out there at Save. Deleting
        // a key that was never set must not make that Save fail.
        store.DeleteKey("a");
        store.DeleteKey("never-set");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", -1), -1);
        ASSERT_TRUE(store.Save());
    }
    {
        PreferenceStore store(path);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        // DeleteAll, then keys written after it (one deleted again) in the same save.
        store.DeleteAll();
        EXPECT_EQ(store.Size(), 0u);
        // The clear must take effect before these new keys are written, or "d" would be wiped with
        // "b" and "c". "e" is set and deleted without ever having been in the file.
        store.SetInt("d", 4);
        store.SetInt("e", 5);
        store.DeleteKey("e");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(path);
    auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "d");
    EXPECT_EQ(std::get<int32_t>(entries[0].value), 4);
}

TEST(PreferenceStore, EntriesListEveryKeySortedWithTypeAndValue) {
    TempDir dir;
    PreferenceStore store(dir.File("prefs.db"));
    // Set in the order b, c, a, so a list in insertion order would fail the checks below.
    store.SetString("b", "text");
    store.SetFloat("c", 0.5f);
    store.SetInt("a", -3);
    auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].Type(), PrefType::Int);
    EXPECT_EQ(std::get<int32_t>(entries[0].value), -3);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(PrefTypeName(entries[1].Type()), "string");
    EXPECT_EQ(std::get<std::string>(entries[1].value), "text");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(PrefTypeName(entries[2].Type()), "float");
    EXPECT_EQ(std::get<float>(entries[2].value), 0.5f);
}

TEST(PreferenceStore, ManySavesOfAWholeProfileKeepTheLatest) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        PreferenceStore store(path);
        for (int gen = 1; gen <= 20; ++gen) {
            // Values of different rounds never overlap: round 19 ends at 19299 and round 20 starts
            // at 20000, so a stale value shows up.
            for (int i = 0; i < 300; ++i) store.SetInt("k" + std::to_string(i), gen * 1000 + i);
            ASSERT_TRUE(store.Save());
        }
    }
    PreferenceStore store(path);
    // 300 and not 6000: a repeated save replaces the earlier values of a key.
    ASSERT_EQ(store.Size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(store.GetInt("k" + std::to_string(i)), 20000 + i);
}

}  // namespace
}  // namespace engine
