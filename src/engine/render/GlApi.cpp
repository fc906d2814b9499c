/*
 * Defines the GL function pointers, null at first, and fills them through SDL. Load needs a
 * current GL context.
 */
#include "engine/render/GlApi.h"

#include <SDL.h>

namespace engine::gl {

#define SKATE_GL_DEFINE(type, name, symbol) type name = nullptr;
SKATE_GL_FUNCTIONS(SKATE_GL_DEFINE)
SKATE_GL_OPTIONAL_FUNCTIONS(SKATE_GL_DEFINE)
#undef SKATE_GL_DEFINE

bool Load(const char** missing) {
// Returns at the first missing required symbol, leaving later rows and the optional ones unloaded;
// the reported name is a string literal, so nobody frees it.
#define SKATE_GL_LOAD(type, name, symbol)                          \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol)); \
    if (!name) {                                                   \
        if (missing) *missing = #symbol;                           \
        return false;                                              \
    }
    SKATE_GL_FUNCTIONS(SKATE_GL_LOAD)
#undef SKATE_GL_LOAD
#define SKATE_GL_LOAD_OPTIONAL(type, name, symbol) name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol));
    SKATE_GL_OPTIONAL_FUNCTIONS(SKATE_GL_LOAD_OPTIONAL)
#undef SKATE_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace engine::gl
