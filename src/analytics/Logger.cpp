/*
 * Stamps a line with the local time and hands it to the engine log while an atomic flag is set;
 * shipping builds cannot set that flag.
 */
#include "analytics/Logger.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace Vantor::Analytics {

void Logger::Log(std::string_view line) {
    if (!Enabled()) return;
    std::string text = "[";
    text += engine::FormatTime(engine::WallClock::LocalNow(), "HH:mm:ss.FFF");
    text += "] ";
    text += line;
    engine::Log::Write(text);
}

void Logger::Enable() {
    if constexpr (kDevelopmentBuild) enabled_.store(true);
}

void Logger::Disable() {
    enabled_.store(false);
}

}  // namespace Vantor::Analytics
