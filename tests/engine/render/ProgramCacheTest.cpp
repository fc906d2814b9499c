/*
 * Checks the file that keeps linked program binaries between launches. Write returns the file as a
 * string and Read parses one, so the tests need neither a disk nor a GL context. Read answers a
 * file it rejects with an empty list, just as it does a valid file without entries, and Key gives
 * the number under which a program's sources are looked up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ProgramCache.h"

using namespace engine;

namespace {
ProgramBinary Binary(uint32_t format, std::string bytes) {
    return {format, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}
const char* const kDriver = "Vendor\nRenderer 1\n4.5 Core\n";
}  // namespace

TEST(ProgramFile, ReadsBackWhatItWroteForTheSameDriverOnly) {
    // The second binary starts with a zero byte, so its length of 3 is given; from the bare
    // literal the string would be empty.
    std::vector<std::pair<uint64_t, ProgramBinary>> entries = {{7, Binary(0x8741, "first program")},
                                                               {9, Binary(0x8741, std::string("\0\1\2", 3))}};
    const std::string file = programfile::Write(kDriver, entries);
    auto back = programfile::Read(file, kDriver);
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].first, entries[i].first);
        EXPECT_EQ(back[i].second.format, entries[i].second.format);
        EXPECT_EQ(back[i].second.data, entries[i].second.data);
    }
    // A driver update makes every binary worthless.
    EXPECT_TRUE(programfile::Read(file, "Vendor\nRenderer 1\n4.6 Core\n").empty());
    EXPECT_TRUE(programfile::Read(programfile::Write(kDriver, {}), kDriver).empty());
}

TEST(ProgramFile, DamagedOrTruncatedFilesGiveNothing) {
    const std::string file = programfile::Write(kDriver, {{7, Binary(1, "abcdefgh")}, {8, Binary(2, "ijkl")}});
    // The intact file must read back first, or the empty results below would prove nothing.
    ASSERT_EQ(programfile::Read(file, kDriver).size(), 2u);
    for (size_t at : {size_t{0}, size_t{9}, size_t{20}, file.size() / 2, file.size() - 12, file.size() - 1}) {
        std::string damaged = file;
        // Flips a single bit, so the byte is sure to differ. One such change must reject the whole
        // file, undamaged entries included.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
        EXPECT_TRUE(programfile::Read(damaged, kDriver).empty()) << "byte " << at;
    }
    for (size_t length : {size_t{0}, size_t{5}, size_t{16}, file.size() / 2, file.size() - 1})
        EXPECT_TRUE(programfile::Read(file.substr(0, length), kDriver).empty()) << "length " << length;
    // Extra bytes at the end count as damage too.
    EXPECT_TRUE(programfile::Read(file + "x", kDriver).empty());
}

TEST(ProgramFile, KeyChangesWithEitherSourceAndTheAttributeSlots) {
    const ProgramSource base{"vertex", "fragment", {{0, "a_position"}}};
    const uint64_t key = programfile::Key(base);
    EXPECT_EQ(programfile::Key(base), key);
    // The third case moves an "f" from one source to the other. Joined together both pairs read
    // "vertexfragment", so the key has to mark where one source ends.
    std::vector<ProgramSource> others = {{"vertex ", "fragment", {{0, "a_position"}}},
                                         {"vertex", "fragment ", {{0, "a_position"}}},
                                         {"vertexf", "ragment", {{0, "a_position"}}},
                                         {"vertex", "fragment", {{1, "a_position"}}},
                                         {"vertex", "fragment", {}}};
    for (const ProgramSource& s : others) EXPECT_NE(programfile::Key(s), key) << s.vertex << "|" << s.fragment;
}
