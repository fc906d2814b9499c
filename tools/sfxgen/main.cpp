// sfxgen: writes every sound clip of the game as a WAV file.
//   sfxgen [--out DIR] [--only NAME] [--list]
// Output is the same on every run: each clip draws from its own random
// stream seeded from its name.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "Clips.h"
#include "Wav.h"

#ifndef SFXGEN_OUT_DIR
#define SFXGEN_OUT_DIR "assets/Sfx"
#endif

namespace {
constexpr uint64_t kSeed = 0x5EEDF00D2024ull;

// Hashing the name, rather than counting clips, gives a clip the same stream under --only as in a
// full run, and adding other clips leaves it unchanged.
uint64_t SeedFor(std::string_view name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // The cast stops a negative char from sign-extending into the upper bits. The multiplication
    // is meant to wrap modulo 2^64.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ kSeed;
}

int Usage() {
    std::fprintf(stderr, "usage: sfxgen [--out DIR] [--only NAME] [--list]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string out = SFXGEN_OUT_DIR, only;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // An option given last without its value fails this test and falls through to Usage, which
        // exits with 2.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--list") {
            list = true;
        } else {
            return Usage();
        }
    }
    auto clips = sfx::AllClips();
    if (list) {
        for (auto& c : clips)
            std::printf("%s%s\t%s\n", c.name.c_str(), c.loop ? " (loop)" : "", c.about.c_str());
        return 0;
    }
    std::error_code ec;
    // With `ec` this doesn't throw; if the directory is still missing, WriteWav fails below and
    // the run ends with 1.
    std::filesystem::create_directories(out, ec);
    size_t total = 0;
    int written = 0;
    for (auto& c : clips) {
        if (!only.empty() && c.name != only) continue;
        sfx::Rng rng(SeedFor(c.name));
        sfx::Buffer b = c.make(rng);
        std::string path = out + "/" + c.name + ".wav";
        if (!sfx::WriteWav(path, b)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
            return 1;
        }
        // Mirrors WriteWav's layout: 44 header bytes and two per sample.
        total += 44 + b.size() * 2;
        ++written;
        std::printf("%-32s %5.2f s%s\n", c.name.c_str(), b.seconds(), c.loop ? "  loop" : "");
    }
    // A misspelt --only name matches nothing and must not pass as success.
    if (!only.empty() && written == 0) {
        std::fprintf(stderr, "sfxgen: no clip named %s\n", only.c_str());
        return 1;
    }
    std::printf("%d clips, %.2f MB in %s\n", written, total / (1024.0 * 1024.0), out.c_str());
    return 0;
}
