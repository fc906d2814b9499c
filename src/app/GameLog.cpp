/*
 * Makes the session's log file the log's sink, echoes lines to a stream when asked, and hands the
 * earlier sink back at destruction.
 */
#include "app/GameLog.h"

namespace app {

GameLog::GameLog(const std::string& dataDir, bool terminal, std::FILE* terminalStream)
    : terminal_(terminal), stream_(terminalStream) {
    if (!file_.Open(Folder(dataDir)) && stream_) {
        std::fprintf(stream_, "skate: cannot write a log file in %s; the log goes to the terminal\n",
                     Folder(dataDir).c_str());
        terminal_ = true;
    }
    previous_ = engine::Log::SetSink([this](std::string_view line) {
        file_.Write(line);
        if (terminal_ && stream_) {
            std::fwrite(line.data(), 1, line.size(), stream_);
            std::fputc('\n', stream_);
        }
    });
}

GameLog::~GameLog() {
    // The sink captures this, so it must be replaced before file_ is destroyed.
    engine::Log::SetSink(std::move(previous_));
}

}  // namespace app
