// skate_killtest: plays autopilot runs in the headless game and SIGKILLs it,
// at random moments and right after the profile store is written, then opens
// the profile as the next launch would. After every kill the profile must
// open without being moved aside, keep its user id, and its games played,
// session number and coins must never go backwards.
//
//   skate_killtest --skate PATH --script FILE --config FILE --work DIR
//                  [--kills N] [--seed S] [--max-seconds T]
//
// Exit 0 when every kill passed, 1 on the first one that did not (with the
// kill's number, moment and the values seen), 2 for bad arguments.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Args {
    std::string skate, script, config, work;
    int kills = 30;
    uint64_t seed = 1;
    double maxSeconds = 0;  // 0: no limit
};

struct Profile {
    std::string userId;
    int gamesPlayed = 0, sessionNumber = 0, coins = 0;
};

// One launch of the game on the data folder, killed by `killAfterWrites`
// writes of the store (0: by time alone) or after `seconds`, whichever comes
// first. Returns false when the game ended on its own.
bool LaunchAndKill(const Args& a, int killAfterWrites, double seconds, int& writesSeen, std::string& why) {
    int in = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (in < 0 || inotify_add_watch(in, a.work.c_str(), IN_MODIFY) < 0) {
        why = "inotify: " + std::string(std::strerror(errno));
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(a.skate.c_str(), a.skate.c_str(), "--headless", "--script", a.script.c_str(), "--data-dir",
              a.work.c_str(), "--config", a.config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    writesSeen = 0;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    bool exited = false;
    int status = 0;
    while (true) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        if (Clock::now() >= deadline) break;
        pollfd p{in, POLLIN, 0};
        poll(&p, 1, 1);
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        bool written = false;
        while ((n = read(in, buf, sizeof buf)) > 0) {
            for (char* at = buf; at < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(at);
                if (e->len && std::strncmp(e->name, "prefs.db", 8) == 0) written = true;
                at += sizeof(inotify_event) + e->len;
            }
        }
        if (written && killAfterWrites > 0 && ++writesSeen >= killAfterWrites) break;
    }
    close(in);
    if (exited) {
        why = WIFEXITED(status)
                  ? "the game exited on its own with status " + std::to_string(WEXITSTATUS(status))
                  : "the game died of signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return true;
}

bool ReadProfile(const std::string& path, Profile& out, std::string& why) {
    engine::PreferenceStore store(path);
    if (!store.MovedAsidePath().empty()) {
        why = "the profile was unusable and moved aside to " + store.MovedAsidePath();
        return false;
    }
    if (!store.IsPersistent()) {
        why = "the profile could not be opened";
        return false;
    }
    out.userId = store.GetString("userId");
    out.gamesPlayed = store.GetInt("gamesPlayed");
    out.sessionNumber = store.GetInt("sessionNumber");
    out.coins = store.GetInt("coinsCount");
    return true;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: skate_killtest --skate PATH --script FILE --config FILE --work DIR [--kills N] [--seed S] "
        "[--max-seconds T]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--skate")
            a.skate = v;
        else if (k == "--script")
            a.script = v;
        else if (k == "--config")
            a.config = v;
        else if (k == "--work")
            a.work = v;
        else if (k == "--kills")
            a.kills = std::atoi(v.c_str());
        else if (k == "--seed")
            a.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--max-seconds")
            a.maxSeconds = std::atof(v.c_str());
        else
            return Usage();
    }
    if ((argc - 1) % 2 || a.skate.empty() || a.script.empty() || a.config.empty() || a.work.empty() ||
        a.kills < 1)
        return Usage();
    engine::Log::SetSink([](std::string_view) {});  // the store's own lines would drown the report

    std::error_code ec;
    fs::remove_all(a.work, ec);
    fs::create_directories(a.work);
    const std::string prefs = (fs::path(a.work) / "prefs.db").string();
    {
        // A returning player: the tutorial would hold the first runs.
        engine::PreferenceStore store(prefs);
        store.SetInt("tutorialComplete", 1);
        store.Save();
    }

    std::mt19937_64 rng(a.seed);
    Profile last;
    int afterWrite = 0, byTime = 0, maxGames = 0;
    const auto began = Clock::now();
    for (int k = 1; k <= a.kills; ++k) {
        // Odd kills land right after the 1st..6th write of the store, even
        // ones at a moment between a tenth of a second and three seconds in.
        const bool onWrite = k % 2 == 1;
        const int writes = onWrite ? static_cast<int>(rng() % 6) + 1 : 0;
        const double seconds = onWrite ? 20.0 : 0.1 + static_cast<double>(rng() % 2900) / 1000.0;
        int seen = 0;
        std::string why;
        if (!LaunchAndKill(a, writes, seconds, seen, why)) {
            std::fprintf(stderr, "kill %d: %s\n", k, why.c_str());
            return 1;
        }
        (seen >= writes && onWrite ? afterWrite : byTime)++;
        Profile now;
        bool ok = ReadProfile(prefs, now, why);
        if (ok && !last.userId.empty() && now.userId != last.userId)
            ok = false, why = "the user id changed from " + last.userId + " to '" + now.userId + "'";
        if (ok && (now.gamesPlayed < last.gamesPlayed || now.sessionNumber < last.sessionNumber ||
                   now.coins < last.coins))
            ok = false, why = "a figure went backwards";
        if (!ok) {
            std::fprintf(
                stderr,
                "kill %d (%s): %s\n  before: games %d, session %d, coins %d\n  after:  games %d, session %d, "
                "coins %d\n",
                k, onWrite ? "after a write" : "at a moment", why.c_str(), last.gamesPlayed,
                last.sessionNumber, last.coins, now.gamesPlayed, now.sessionNumber, now.coins);
            return 1;
        }
        last = now;
        maxGames = now.gamesPlayed;
        if (a.maxSeconds > 0 && std::chrono::duration<double>(Clock::now() - began).count() > a.maxSeconds) {
            std::printf("stopping after %d kills: --max-seconds reached\n", k);
            break;
        }
    }
    const double took = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf(
        "%d kills (%d right after a store write, %d at a random moment) in %.0f s: profile intact, "
        "games played %d, session %d, coins %d\n",
        afterWrite + byTime, afterWrite, byTime, took, maxGames, last.sessionNumber, last.coins);
    return 0;
}
