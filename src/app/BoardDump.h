#pragma once
// The driver dump's "board" branch: the run state, the record, the lanes, the
// body, the edge and the autopilot's counts.
#include "core/JsonValue.h"

class Board;

namespace app {
class RunAutopilot;

Vantor::Core::JsonValue DumpBoard(const Board& b, const RunAutopilot* pilot);
}  // namespace app
