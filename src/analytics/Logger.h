#pragma once
// The analytics module's log sink. Silent until Enable(); shipping builds
// (SKATE_SHIPPING defined) compile Enable() to a no-op so they never log.
#include <atomic>
#include <string>
#include <string_view>

namespace Vantor::Analytics {

class Logger {
public:
#ifdef SKATE_SHIPPING
    static constexpr bool kDevelopmentBuild = false;
#else
    static constexpr bool kDevelopmentBuild = true;
#endif

    // Writes "[HH:mm:ss.FFF] line" (local time) to the platform debug log when
    // enabled; otherwise discards the line. Thread-safe.
    static void Log(std::string_view line);
    // Callers building an expensive line check this first.
    static bool Enabled() {
        return enabled_.load(std::memory_order_relaxed);
    }

    static void Enable();
    static void Disable();  // back to the initial, silent state (tests)

private:
    static inline std::atomic<bool> enabled_{false};
};

}  // namespace Vantor::Analytics
