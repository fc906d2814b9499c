#pragma once
// Command line of the skate executable.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string script;
    std::string dataDir;  // empty: the default persistent folder
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string configFile;  // empty: the shipped default
    std::string screenshot;  // window: write a PNG at frame screenshotFrame
    int64_t screenshotFrame = 60;
    bool fullscreen = false;
    int64_t maxFrames = 0;      // window: stop after this many frames (0: until quit)
    double fixedFrameTime = 0;  // window: fixed seconds per frame (repeatable pictures)
    int width = 1280, height = 720;
    bool vsync = true;
    bool verbose = false;     // the game's log on the terminal too (it always goes to the data folder)
    bool frameStats = false;  // window: print launch times, then median, 95th percentile and worst frame at exit
    int simRuns = 0;                // skate sim --runs N
    std::string simGroup;           // skate sim --group A|B|C (empty: the default group)
    std::vector<std::string> rest;  // subcommand words (skate prefs ...)
};

// Parses argv; on a malformed line returns nothing and fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// The seed of the game's random source: --seed when given; scripted runs keep
// the fixed default so they replay; a player's session draws a fresh one, or
// every launch would deal the same prizes.
uint64_t RunSeed(const Options& o, const std::function<uint64_t()>& fresh);
uint64_t FreshSeed();  // from the operating system's randomness
const char* Usage();

}  // namespace app
