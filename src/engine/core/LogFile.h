#pragma once
// The game's log on disk: one file per session in a folder of the data
// folder, the previous sessions kept under numbered names and the whole
// bounded in size. Opening rotates skate.log to skate.1.log and so on; a
// session that fills its file rotates the same way, so the folder never
// holds more than (keep + 1) files of at most maxBytes each.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

struct LogFileOptions {
    size_t maxBytes = 1 << 20;  // per file
    int keep = 4;               // older files kept beside the current one
};

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates the folder, rotates the files in it and starts a fresh one;
    // false (and nothing written) when the folder or file cannot be made.
    bool Open(const std::string& folder, LogFileOptions options = {});
    bool isOpen() const { return file_ != nullptr; }
    // One line (a newline is added). Not locked: the log's own lock serialises calls.
    void Write(std::string_view line);
    void Close();

    const std::string& path() const { return path_; }
    // "skate.log" for 0, "skate.N.log" for the N-th older file.
    static std::string FileName(int index);

private:
    bool Rotate();
    std::string folder_, path_;
    LogFileOptions options_;
    std::FILE* file_ = nullptr;
    size_t written_ = 0;
};

}  // namespace engine
