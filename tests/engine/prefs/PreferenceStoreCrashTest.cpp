// A process killed at any moment of saving a whole profile must leave the old
// profile or the new one on disk, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TempDir.h"

namespace engine {
namespace {

constexpr int kKeys = 300;
constexpr int kKills = 30;

std::string Key(int i) {
    return "key" + std::to_string(i);
}

// Every key of generation gen carries gen, in the key's own type.
void WriteGeneration(PreferenceStore& store, int gen) {
    for (int i = 0; i < kKeys; ++i) {
        switch (i % 3) {
            case 0:
                store.SetInt(Key(i), gen);
                break;
            case 1:
                store.SetFloat(Key(i), static_cast<float>(gen) + 0.5f);
                break;
            default:
                store.SetString(Key(i), "generation " + std::to_string(gen));
        }
    }
}

// The generation key i holds, or -1 when it is absent or malformed.
int GenerationOf(const PreferenceStore& store, int i) {
    if (!store.HasKey(Key(i))) return -1;
    switch (i % 3) {
        case 0:
            return store.GetInt(Key(i), -1);
        case 1: {
            float f = store.GetFloat(Key(i), -1.0f);
            return f - std::floor(f) == 0.5f ? static_cast<int>(f) : -1;
        }
        default: {
            std::string s = store.GetString(Key(i));
            return s.rfind("generation ", 0) == 0 ? std::stoi(s.substr(11)) : -1;
        }
    }
}

// Runs in the forked child: saves whole generations until it is killed.
[[noreturn]] void SaveGenerationsUntilKilled(const std::string& path, int readyFd) {
    PreferenceStore store(path);
    int gen = store.HasKey(Key(0)) ? store.GetInt(Key(0)) : 0;
    char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1) ::_exit(2);
    for (;;) {
        WriteGeneration(store, ++gen);
        if (!store.Save()) ::_exit(3);
    }
}

TEST(PreferenceStoreCrash, AProfileSavedByAKilledProcessIsAlwaysWhole) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    std::mt19937 rng(20261223);
    int lastGen = 0, wholeAfterKill = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveGenerationsUntilKilled(path, fds[1]);
        }
        ::close(fds[1]);
        // Every fifth child dies while it may still be opening or creating
        // the file; the others at a varying moment of their save loop.
        if (kill % 5 != 0) {
            char ready;
            ASSERT_EQ(::read(fds[0], &ready, 1), 1) << "child failed before its first save";
        }
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (kill % 5 == 0 ? 3000 : 12000)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself with " << WEXITSTATUS(status);

        LogCapture log;
        PreferenceStore store(path);
        ASSERT_TRUE(store.IsPersistent());
        ASSERT_EQ(store.MovedAsidePath(), "") << "kill " << kill << " left an unusable file";
        EXPECT_TRUE(log.Lines().empty());
        if (store.Size() == 0) {
            ASSERT_EQ(lastGen, 0) << "kill " << kill << ": saved profile lost";
            continue;
        }
        ASSERT_EQ(store.Size(), static_cast<size_t>(kKeys)) << "kill " << kill;
        int gen = GenerationOf(store, 0);
        for (int i = 1; i < kKeys; ++i) {
            ASSERT_EQ(GenerationOf(store, i), gen) << "kill " << kill << ": key " << i << " of another save";
        }
        ASSERT_GE(gen, lastGen) << "kill " << kill << ": an earlier save came back";
        lastGen = gen;
        ++wholeAfterKill;
    }
    // The children really were saving when they died.
    EXPECT_GT(wholeAfterKill, 0);
    EXPECT_GT(lastGen, 0);
    std::cout << "[ info     ] " << kKills << " kills, " << lastGen << " generations saved\n";
}

}  // namespace
}  // namespace engine
