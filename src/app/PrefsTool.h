#pragma once
// skate prefs: reads and edits a profile store, for support and tests.
#include <ostream>
#include <string>
#include <vector>

namespace app {

// words: get KEY | set KEY int|float|string VALUE | delete KEY | dump. Exit status 0, 1 (no such key, or
// no store to read: none is created), 2 (usage). set makes the folder and store when missing.
int RunPrefsTool(const std::string& storePath, const std::vector<std::string>& words, std::ostream& out,
                 std::ostream& err);

}  // namespace app
