#pragma once
// skate sim --runs N [--group A|B|C] [--seed S]: plays N autopilot runs
// headless, in a few worker processes of this executable, each on its own
// throw-away profile, and prints the balance report as JSON and a short table.
#include <ostream>

#include "app/Options.h"

namespace app {

int RunSim(const Options& o, const char* self, std::ostream& out, std::ostream& err);

}  // namespace app
