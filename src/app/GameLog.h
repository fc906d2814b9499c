#pragma once
// Where the game's log goes while it runs: a file per session in the data
// folder's "logs" folder (the last few sessions kept, bounded in size), and
// the terminal only when asked for (--verbose, a development configuration).
// Messages meant for the person at the terminal (start-up errors, a script's
// failed expectations) do not go through the log and are not affected.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/LogFile.h"

namespace app {

class GameLog {
public:
    // Installs itself as the log's sink until destroyed. When no file can be
    // written in dataDir the log goes to the terminal instead, said once there.
    GameLog(const std::string& dataDir, bool terminal, std::FILE* terminalStream = stderr);
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // The current session's file; empty when there is none.
    std::string path() const { return file_.isOpen() ? file_.path() : std::string(); }
    static std::string Folder(const std::string& dataDir) { return dataDir + "/logs"; }

private:
    engine::LogFile file_;
    bool terminal_;
    std::FILE* stream_;
    engine::Log::Sink previous_;
};

}  // namespace app
