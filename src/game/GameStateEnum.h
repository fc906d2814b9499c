#pragma once
// The state enum moved to core (the run reads it too); this name stays for
// code written against the old place.
#include "core/GameStateEnum.h"
