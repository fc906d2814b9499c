/*
 * Turns the command line into an Options value and picks the seed of a run. ParseOptions walks
 * argv once from left to right: a repeated value option overwrites the earlier one, and words that
 * are not options gather in rest for a subcommand. A malformed option ends the parse with no value
 * and a message in error; a request for help also returns no value but leaves error empty, which
 * is how a caller tells the two apart. RunSeed then works from the parsed fields.
 */
#include "app/Options.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Random.h"

namespace app {
namespace {
// "-inf" and "-nan" are values, like "-1".
bool IsNumber(const std::string& word) {
    // The parser must use up the whole word: -inf does, but -info leaves an o behind and so counts
    // as an unknown option.
    double v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    return ec == std::errc() && p == word.data() + word.size();
}
}  // namespace

const char* Usage() {
    return "usage:\n"
           "  skate [--data-dir DIR] [--seed N] [--config FILE] [--fullscreen]\n"
           "        [--screenshot FILE --at-frame N] [--frames N] [--fixed-dt SECONDS]\n"
           "        [--size WxH] [--no-vsync] [--frame-stats] [--verbose]\n"
           "  skate --headless --script FILE [--data-dir DIR] [--seed N] [--config FILE] [--verbose]\n"
           "  skate --script FILE [window options]   (the script played in the window; adds screenshot "
           "FILE)\n"
           "  skate prefs [--data-dir DIR] get KEY | set KEY int|float|string VALUE | delete KEY | dump\n"
           "  skate sim --runs N [--group A|B|C] [--seed S]   (autopilot runs and a balance report)\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // Moves the caller's i onto the value, so the loop does not read that word again as an option.
    // The word is taken as it is, even when it starts with a dash.
    auto value = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    // The type of out sets the range: the unsigned seed refuses -1, and an int field refuses
    // 3000000000 as out of range. Text after the digits, as in 60x, is refused too, because p then
    // stops short of the terminator.
    auto number = [&](const char* text, const char* name, auto& out) {
        auto [p, ec] = std::from_chars(text, text + std::strlen(text), out);
        if (ec != std::errc() || *p != '\0') {
            error = std::string(name) + ": not a number: " + text;
            return false;
        }
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = nullptr;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--script") {
            if (!(v = value(i, "--script"))) return std::nullopt;
            o.script = v;
        } else if (a == "--data-dir") {
            if (!(v = value(i, "--data-dir"))) return std::nullopt;
            if (!*v) {  // would quietly mean the default folder
                error = "--data-dir needs a folder, not an empty text";
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--config") {
            if (!(v = value(i, "--config"))) return std::nullopt;
            o.configFile = v;
        } else if (a == "--seed") {
            if (!(v = value(i, "--seed")) || !number(v, "--seed", o.seed)) return std::nullopt;
            // Tells --seed 1 from the untouched default, which is also 1; RunSeed needs the
            // difference.
            o.seedGiven = true;
        } else if (a == "--screenshot") {
            if (!(v = value(i, "--screenshot"))) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--at-frame") {
            if (!(v = value(i, "--at-frame")) || !number(v, "--at-frame", o.screenshotFrame))
                return std::nullopt;
        } else if (a == "--frames") {
            if (!(v = value(i, "--frames")) || !number(v, "--frames", o.maxFrames)) return std::nullopt;
        } else if (a == "--fixed-dt") {
            if (!(v = value(i, "--fixed-dt")) || !number(v, "--fixed-dt", o.fixedFrameTime))
                return std::nullopt;
        } else if (a == "--runs") {
            if (!(v = value(i, "--runs")) || !number(v, "--runs", o.simRuns)) return std::nullopt;
        } else if (a == "--group") {
            if (!(v = value(i, "--group"))) return std::nullopt;
            o.simGroup = v;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--size") {
            if (!(v = value(i, "--size"))) return std::nullopt;
            // Both numbers must convert and reach the minimum: 640x480 passes, 800 gives only one
            // number, and 100x200 is too narrow.
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 160 || o.height < 120) {
                error = std::string("--size: expected WxH, got ") + v;
                return std::nullopt;
            }
        } else if (a == "--help" || a == "-h") {
            error = "";
            return std::nullopt;
        } else if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1])) &&
                   a[1] != '.' && !IsNumber(a)) {
            // Words such as -x end here. A lone dash, -5, -.5 and -inf go to rest instead, so that
            // prefs set can take negative values.
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            o.rest.push_back(a);
        }
    }
    // Checked after the loop because --script may come later on the line than --headless.
    // Subcommand words also satisfy it.
    if (o.headless && o.script.empty() && o.rest.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    return o;
}

uint64_t RunSeed(const Options& o, const std::function<uint64_t()>& fresh) {
    // Any one of these keeps o.seed. The test for an empty fresh comes last and guards the call
    // below, which would throw on an empty function.
    if (o.seedGiven || o.headless || !o.script.empty() || !fresh) return o.seed;
    return fresh();
}

uint64_t FreshSeed() {
    uint64_t seed = 0;
    if (!engine::OsRandomBytes(&seed, sizeof seed))
        seed = static_cast<uint64_t>(std::time(nullptr));  // no OS source: at least not the same every launch
    return seed;
}

}  // namespace app
