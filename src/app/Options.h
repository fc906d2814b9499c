#pragma once
// Command line of the skate executable.
#include <cstdint>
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
    bool frameStats = false;  // window: print median, 95th percentile and worst frame times at exit
    std::vector<std::string> rest;  // subcommand words (skate prefs ...)
};

// Parses argv; on a malformed line returns nothing and fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* Usage();

}  // namespace app
