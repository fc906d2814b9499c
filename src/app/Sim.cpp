/*
 * Splits the requested autopilot runs over several child processes of the same executable and
 * merges their results into one balance report. For each worker RunSim prepares a profile and
 * Spawn writes a driver script and starts the process with its stdout on a pipe. Drain then
 * collects all output before any process is waited for, because a worker blocked on a full pipe
 * would never exit. ReadRuns takes the rows from each worker's dump, and the merged rows go to
 * MakeSimReport. All working files live under one temporary folder that is removed at the end.
 */
#include "app/Sim.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameScene.h"
#include "app/PrefsTool.h"
#include "app/SimReport.h"
#include "core/Json.h"
#include "run/Tuning.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so workers inherit the
// environment.
extern char** environ;

namespace app {

namespace {

namespace fs = std::filesystem;
using Vantor::Core::Json;
using Vantor::Core::JsonValue;

constexpr int kMaxWorkers = 6;
// Also keeps the script's time-out within an int: one worker with all 100000 runs gets 60000600
// seconds.
constexpr int kMaxRuns = 100000;

struct Worker {
    fs::path dir;
    int runs = 0;
    // Stays -1 for a worker that was never started, which tells RunSim not to wait for it.
    pid_t pid = -1;
    // Set back to -1 once closed, which takes the worker out of Drain's poll set.
    int out = -1;  // read end of its stdout
    std::string text;
};

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream f(path);
    f << text;
    return static_cast<bool>(f);
}

// A returning player's profile: tutorials done, a few games played, the group fixed.
bool PrepareProfile(const fs::path& dir, const std::string& group, std::ostream& err) {
    const std::string store = PrefsPath(dir.string());
    const std::vector<std::vector<std::string>> sets = {
        {"set", "tutorialComplete", "int", "1"},       {"set", "trickTutorialComplete", "int", "1"},
        {"set", "trickCombineTutorialComplete", "int", "1"}, {"set", "gamesPlayed", "int", "5"},
        {"set", "playerTrial", "string", "gameplay_tweak"},  {"set", "playerGroup", "string", group},
    };
    // Swallows the preference tool's normal output so it does not mix with the report; its errors
    // still reach err.
    std::ostringstream quiet;
    for (const auto& words : sets)
        if (RunPrefsTool(store, words, quiet, err) != 0) return false;
    return true;
}

// Each run gets 600 seconds on top of a flat 600, so 17 runs give 10800. The dump comes last
// because its line is what ReadRuns looks for.
std::string Script(int runs) {
    // Generous time-outs: a run rarely lasts two minutes of game time.
    return "until state == MainMenu timeout 60\n"
           "goto Game\n"
           "autopilot mistakes 0.1\n"
           "autopilot on\n"
           "until autopilotFinishedRuns >= " +
           std::to_string(runs) + " timeout " + std::to_string(runs * 600 + 600) +
           "\n"
           "autopilot off\n"
           "dump autopilotRuns\n";
}

bool Spawn(Worker& w, const std::string& self, const fs::path& config, uint64_t seed, std::ostream& err) {
    if (!WriteFile(w.dir / "sim.skate", Script(w.runs))) return false;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string errFile = (w.dir / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {self,         "--headless",      "--script", (w.dir / "sim.skate").string(),
                                     "--data-dir", w.dir.string(),    "--seed",   std::to_string(seed),
                                     "--config",   config.string()};
    // The pointers refer into args, so args must be complete before they are taken and must
    // outlive the spawn call. The list ends with a null pointer, as argv requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&w.pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end, or read would never report end of file and
    // Drain would not finish. Doing so before the next spawn also keeps later workers from
    // inheriting it.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        // posix_spawn returns the error number itself and need not set errno.
        err << "skate sim: cannot start a worker: " << std::strerror(rc) << "\n";
        return false;
    }
    w.out = pipeFds[0];
    return true;
}

// Reads every worker's output to its end.
void Drain(std::vector<Worker>& workers) {
    for (;;) {
        std::vector<pollfd> fds;
        for (const Worker& w : workers)
            if (w.out >= 0) fds.push_back({w.out, POLLIN, 0});
        if (fds.empty()) return;
        // After an interrupted poll every revents is still 0, so the loop below skips all entries
        // and the poll is repeated.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
        for (const pollfd& p : fds) {
            // A worker that has exited may raise only POLLHUP, so that must lead to a read as
            // well; the read then returns 0 and closes the pipe.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // The search cannot fail: the poll entries were built from these workers this round,
            // and only the entry being handled is ever closed.
            Worker& w = *std::find_if(workers.begin(), workers.end(), [&](const Worker& x) { return x.out == p.fd; });
            char buf[65536];
            const ssize_t n = read(w.out, buf, sizeof buf);
            if (n > 0) {
                w.text.append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(w.out);
                w.out = -1;
            }
        }
    }
}

// The rows of a worker's dump line; false when it has none.
bool ReadRuns(const Worker& w, std::vector<SimRun>& runs) {
    // The last match is taken, so earlier output that happens to contain the same text does not
    // matter.
    const size_t at = w.text.rfind("{\"autopilotRuns\":");
    if (at == std::string::npos) return false;
    JsonValue dump;
    if (!Json::TryDeserialize(std::string_view(w.text).substr(at), dump) || !dump.AsObject()) return false;
    const JsonValue* rows = dump.AsObject()->Find("autopilotRuns");
    if (!rows || !rows->AsArray()) return false;
    auto number = [](const JsonValue& row, const char* key) {
        const JsonValue* v = row.AsObject() ? row.AsObject()->Find(key) : nullptr;
        // A missing figure reads as 0 instead of rejecting the row.
        return v ? v->AsDouble() : 0.0;
    };
    for (const JsonValue& row : *rows->AsArray()) {
        SimRun r;
        r.score = static_cast<int>(number(row, "score"));
        r.coins = static_cast<int>(number(row, "coins"));
        r.jumps = static_cast<int>(number(row, "jumps"));
        r.seconds = number(row, "seconds");
        const JsonValue* ratings = row.AsObject() ? row.AsObject()->Find("ratings") : nullptr;
        if (ratings && ratings->AsArray())
            for (size_t i = 0; i < 4 && i < ratings->AsArray()->size(); ++i)
                r.ratings[i] = static_cast<int>((*ratings->AsArray())[i].AsDouble());
        runs.push_back(r);
    }
    return true;
}

}  // namespace

int RunSim(const Options& o, const char* self, std::ostream& out, std::ostream& err) {
    // Status 2 stands for bad arguments or a failed setup, 1 for a failed worker and 0 for a
    // printed report.
    if (o.simRuns < 1 || o.simRuns > kMaxRuns) {
        err << "skate sim: --runs must be 1 to " << kMaxRuns << "\n";
        return 2;
    }
    const std::string group = o.simGroup.empty() ? std::string(GroupPreset::kDefaultGroup) : o.simGroup;
    if (group != "A" && group != "B" && group != "C") {
        err << "skate sim: --group must be A, B or C\n";
        return 2;
    }
    std::error_code ec;
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/skate-sim-XXXXXX";
    if (!mkdtemp(pattern)) {
        err << "skate sim: cannot make a work folder\n";
        return 2;
    }
    const fs::path root = pattern;
    const fs::path config = root / "config.json";
    // No services: the runs stay on this machine.
    WriteFile(config, "{\"developmentBuild\": false, \"countryLookup\": {\"url\": \"\"}}\n");

    // hardware_concurrency may return 0 when the count is unknown, which is raised to 1.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int count = std::min({kMaxWorkers, cores, o.simRuns});
    std::vector<Worker> workers(static_cast<size_t>(count));
    int status = 0;
    for (int i = 0; i < count; ++i) {
        Worker& w = workers[static_cast<size_t>(i)];
        w.dir = root / ("worker" + std::to_string(i));
        // The remainder goes to the first workers one run each: 100 runs over 6 workers give four
        // of 17 and two of 16.
        w.runs = o.simRuns / count + (i < o.simRuns % count ? 1 : 0);
        fs::create_directories(w.dir, ec);
        // Gives each worker its own seed: seed 7 becomes 7000, 7001 and so on, and with at most 6
        // workers the ranges of neighbouring seeds do not overlap.
        if (ec || !PrepareProfile(w.dir, group, err) || !Spawn(w, self, config, o.seed * 1000 + i, err)) {
            status = 2;
            // Workers already started are not abandoned; they are still drained and waited for
            // below.
            break;
        }
    }
    Drain(workers);
    std::vector<SimRun> runs;
    for (Worker& w : workers) {
        if (w.pid < 0) continue;
        int ws = 0;
        waitpid(w.pid, &ws, 0);
        if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0 || !ReadRuns(w, runs)) {
            std::ifstream e(w.dir / "stderr.txt");
            std::string line, last;
            while (std::getline(e, line)) last = line;
            err << "skate sim: a worker failed" << (last.empty() ? "" : ": " + last) << "\n";
            status = 1;
        }
    }
    // Comes after the waits and the reading of stderr.txt, since both the workers and the error
    // message need the folder.
    fs::remove_all(root, ec);
    if (status != 0) return status;
    // The script waits for at least the requested count, so a worker may report extra runs; the
    // surplus is cut from the end.
    runs.resize(std::min(runs.size(), static_cast<size_t>(o.simRuns)));
    const SimReport report = MakeSimReport(runs, group, o.seed);
    out << Json::Serialize(SimReportJson(report)) << "\n";
    PrintSimTable(report, out);
    return 0;
}

}  // namespace app
