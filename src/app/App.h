#pragma once

namespace app {
// The skate executable: window, headless driver and tool subcommands.
int Main(int argc, char** argv);
}  // namespace app
