#pragma once
// The C boundary of the "qoservices" module: booleans cross as 32-bit 0/1,
// strings as NUL-terminated UTF-8 owned by the caller (the module copies what
// it keeps), callbacks as plain function pointers the module may call from
// any thread. The game never links the module: it resolves these names at
// run time (QoModule), so a build without the module still starts.
#include <cstdint>

extern "C" {
using qo_bool = uint32_t;
using qo_callback = void (*)();
using qo_uint_callback = void (*)(uint32_t);
using qo_action = void (*)();
// The module's custom prompt: the game shows its own and calls one action.
using qo_prompt_callback = void (*)(qo_callback rateAction, qo_callback cancelAction);
using qo_consents_callback = void (*)(int32_t result, const int32_t* records, int32_t count);
}

// Name the loader asks for (dlopen's search, or SKATE_QOSERVICES_PATH).
inline constexpr const char* kQoServicesModuleName = "libqoservices.so";
