#pragma once
// SDL key codes to the engine's keys; None for keys the game does not read.
#include <SDL_keycode.h>

#include "engine/input/Input.h"

namespace engine {

KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace engine
