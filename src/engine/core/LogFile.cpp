/*
 * Keeps a size-bounded log on disk and shifts older files to higher numbers. Open, and a Write
 * that would pass the bound, both go through Rotate, which closes the current file before renaming
 * it. After a failed rotation file_ is null, and Write drops lines until a later Open succeeds.
 */
#include "engine/core/LogFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

LogFile::~LogFile() {
    Close();
}

std::string LogFile::FileName(int index) {
    return index == 0 ? "skate.log" : "skate." + std::to_string(index) + ".log";
}

bool LogFile::Open(const std::string& folder, LogFileOptions options) {
    Close();
    folder_ = folder;
    options_ = options;
    if (options_.keep < 0) options_.keep = 0;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec && !fs::is_directory(folder_)) return false;
    return Rotate();
}

bool LogFile::Rotate() {
    Close();
    std::error_code ec;
    const fs::path dir(folder_);
    fs::remove(dir / FileName(options_.keep), ec);
    // Works from the oldest name down so each rename lands on a name just vacated: with keep 2,
    // skate.1.log becomes skate.2.log, then skate.log becomes skate.1.log.
    for (int i = options_.keep; i >= 1; --i) {
        const fs::path older = dir / FileName(i - 1);
        if (fs::exists(older, ec)) fs::rename(older, dir / FileName(i), ec);
    }
    if (options_.keep == 0) fs::remove(dir / FileName(0), ec);
    path_ = (dir / FileName(0)).string();
    file_ = std::fopen(path_.c_str(), "w");
    written_ = 0;
    return file_ != nullptr;
}

void LogFile::Write(std::string_view line) {
    if (!file_) return;
    // Counts the newline too: with maxBytes 100 and 90 written, a 9-character line still fits and
    // a 10-character one rotates.
    const size_t size = line.size() + 1;
    // A file that already holds lines and would pass the bound starts over;
    // a single longer line is cut to the bound.
    if (written_ > 0 && written_ + size > options_.maxBytes && !Rotate()) return;
    const size_t take = std::min(line.size(), options_.maxBytes > 0 ? options_.maxBytes - 1 : 0);
    std::fwrite(line.data(), 1, take, file_);
    std::fputc('\n', file_);
    std::fflush(file_);  // a crash keeps every line written before it
    written_ += take + 1;
}

void LogFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
