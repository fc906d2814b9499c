#pragma once
// The controller's branches of the headless dump: the state, the saved
// profile, the wallet, the tuning values and the identity.
#include "core/JsonValue.h"

class GameState;

namespace game {

// Every saved field of the controller plus the catalogue's selections and
// unlocks; time stamps as "yyyy-MM-dd HH:mm:ss" UTC.
Vantor::Core::JsonValue DumpProfile(const GameState& gs);
Vantor::Core::JsonValue DumpWallet(const GameState& gs);
// A float by its own shortest digits, so 0.55f dumps as 0.55.
Vantor::Core::JsonValue Number(float v);

// Every tuning key with its value.
Vantor::Core::JsonValue DumpTuning(const GameState& gs);

}  // namespace game
