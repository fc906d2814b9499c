#pragma once
// Linked shader programs kept on disk, so that later launches compile none.
// Besides the time, compiling costs memory for the whole session: a GLSL
// compiler keeps its built-in function library (about 7 MB on the software
// renderer) for as long as the context that compiled lives. So programs the
// file lacks are compiled in a short-lived context of their own (the caller's
// `compileScope`), and their binaries written back for the next launch.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct ProgramSource {
    std::string vertex, fragment;  // whole sources, "#version" line first
    std::vector<std::pair<unsigned, std::string>> attributes;  // slots bound before linking
};

// A linked program as the driver hands it out.
struct ProgramBinary {
    uint32_t format = 0;
    std::vector<uint8_t> data;
};

// The file's bytes, without GL. Entries are keyed by their sources' hash and
// the file by the driver that made them.
namespace programfile {
uint64_t Key(const ProgramSource& source);
std::string Write(std::string_view driver, const std::vector<std::pair<uint64_t, ProgramBinary>>& entries);
// The entries of a file written for `driver`; none when it was written for
// another one, or is damaged or truncated.
std::vector<std::pair<uint64_t, ProgramBinary>> Read(std::string_view bytes, std::string_view driver);
}  // namespace programfile

// Compiles and links in the current context; 0 (logged) when GL refuses.
// `retrievable` asks the driver to keep the binary for GetProgramBinary.
unsigned LinkProgram(const ProgramSource& source, bool retrievable = false);

class ProgramCache {
public:
    explicit ProgramCache(std::string path) : path_(std::move(path)) {}  // "" keeps nothing on disk

    // A program per source, in order, for the current context: from the file
    // where it holds them for this driver; the others compiled while
    // `compileScope` runs `compile` (it makes a context sharing objects with
    // this one current around the call), then all written back. 0 for a
    // program that does not compile.
    using CompileScope = std::function<void(const std::function<void()>& compile)>;
    std::vector<unsigned> Programs(const std::vector<ProgramSource>& sources, const CompileScope& compileScope);

    int loaded() const { return loaded_; }  // how many the last call took from the file
    int compiled() const { return compiled_; }

private:
    std::string path_;
    int loaded_ = 0, compiled_ = 0;
};

}  // namespace engine
