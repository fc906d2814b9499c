/*
 * Builds shader programs, reusing driver-made binaries kept in a file to avoid compiling. Programs
 * reads the file, matches entries to sources by hash, and compiles whatever did not load. If
 * anything had to be compiled and all binaries can be fetched, it writes a complete new file. A
 * missing, damaged or foreign file just means compiling again, and a failure to save never affects
 * the programs returned.
 */
#include "engine/render/ProgramCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

namespace engine {
namespace {

// A change to the layout in Write needs a new value here, or files kept earlier would be parsed by
// the wrong rules.
constexpr std::string_view kMagic = "SKPROG1\n";

// Xors in each byte, then multiplies, wrapping at 64 bits. Passing an earlier result as `h`
// continues it, so hashing a and then b equals hashing them joined.
uint64_t Fnv(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

template <typename T>
void Put(std::string& out, T v) {
    // Copies the value's raw bytes in the machine's own order, so T must be a plain fixed-size
    // type and Cursor must read the same type back.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads fixed-size fields and byte runs off the front; fails for good once
// the bytes run out.
struct Cursor {
    std::string_view rest;
    // Never set back to true, so a caller may read several fields and check once. Failed reads
    // give zero or an empty run.
    bool ok = true;
    template <typename T>
    T Get() {
        T v{};
        if (rest.size() < sizeof v) {
            ok = false;
            return v;
        }
        std::memcpy(&v, rest.data(), sizeof v);
        rest.remove_prefix(sizeof v);
        return v;
    }
    // The result points into the original bytes and is valid only as long as they are.
    std::string_view Bytes(size_t n) {
        if (rest.size() < n) {
            ok = false;
            return {};
        }
        std::string_view b = rest.substr(0, n);
        rest.remove_prefix(n);
        return b;
    }
};

// What GL says of a shader or program that failed, logged under `what`.
void LogFailure(const char* what, unsigned id, PFNGLGETSHADERINFOLOGPROC infoLog) {  // the program one has the same type
    // A longer message is cut to fit, with its terminator.
    char log[2048] = {};
    infoLog(id, sizeof log, nullptr, log);
    Log::Error(std::string(what) + log);
}

unsigned CompileStage(GLenum kind, const std::string& source) {
    unsigned s = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    int ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        LogFailure("Shader compile failed: ", s, gl::GetShaderInfoLog);
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

bool BinariesSupported() {
    // These entry points are newer than GL 3.3 and may be null; a driver may also have them yet
    // offer no formats.
    if (!gl::GetProgramBinary || !gl::ProgramBinary || !gl::ProgramParameteri) return false;
    int formats = 0;
    gl::GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// Identifies who made the binaries, since a driver update can make them useless. Read refuses a
// file whose text differs in any way.
std::string Driver() {
    std::string d;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* s = reinterpret_cast<const char*>(gl::GetString(name));
        d.append(s ? s : "").push_back('\n');
    }
    return d;
}

unsigned LoadBinary(const ProgramBinary& b) {
    unsigned p = gl::CreateProgram();
    gl::ProgramBinary(p, b.format, b.data.data(), static_cast<GLsizei>(b.data.size()));
    int ok = 0;
    // A driver may reject a binary it once produced; that shows up as a failed link, and the
    // caller then compiles.
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    gl::DeleteProgram(p);
    return 0;
}

bool GetBinary(unsigned program, ProgramBinary& out) {
    int length = 0;
    gl::GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return false;
    out.data.resize(static_cast<size_t>(length));
    GLenum format = 0;
    gl::GetProgramBinary(program, length, &length, &format, out.data.data());
    // Trims the buffer to the length actually written.
    out.data.resize(static_cast<size_t>(length));
    out.format = format;
    return length > 0;
}

}  // namespace

namespace programfile {

uint64_t Key(const ProgramSource& source) {
    uint64_t h = Fnv(source.vertex);
    // The zero byte marks where the vertex text ends, so "ab" with "c" and "a" with "bc" hash
    // different input.
    h = Fnv(std::string_view("\0", 1), h);
    h = Fnv(source.fragment, h);
    for (const auto& [slot, name] : source.attributes) {
        // Slots affect linking, so they are part of the key; slot 3 named uv adds "3=uv;".
        h = Fnv(std::to_string(slot) + "=" + name + ";", h);
    }
    return h;
}

std::string Write(std::string_view driver, const std::vector<std::pair<uint64_t, ProgramBinary>>& entries) {
    std::string out(kMagic);
    Put(out, static_cast<uint32_t>(driver.size()));
    out.append(driver);
    Put(out, static_cast<uint32_t>(entries.size()));
    for (const auto& [key, b] : entries) {
        Put(out, key);
        Put(out, b.format);
        Put(out, static_cast<uint32_t>(b.data.size()));
        out.append(reinterpret_cast<const char*>(b.data.data()), b.data.size());
    }
    // The sum is computed before Put appends it, so it covers all bytes ahead of it. With an empty
    // driver and no entries the file is 8 + 4 + 4 + 8 = 24 bytes.
    Put(out, Fnv(out));
    return out;
}

// All or nothing: any mismatch gives an empty list, never a partial one.
std::vector<std::pair<uint64_t, ProgramBinary>> Read(std::string_view bytes, std::string_view driver) {
    if (bytes.size() < kMagic.size() + sizeof(uint64_t) || bytes.substr(0, kMagic.size()) != kMagic) return {};
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    std::string_view body = bytes.substr(0, bytes.size() - sizeof sum);
    if (Fnv(body) != sum) return {};
    Cursor c{body.substr(kMagic.size())};
    // `ok` is tested as well because a failed read yields an empty run, which would equal an empty
    // driver.
    if (c.Bytes(c.Get<uint32_t>()) != driver || !c.ok) return {};
    const uint32_t count = c.Get<uint32_t>();
    std::vector<std::pair<uint64_t, ProgramBinary>> entries;
    // The count is not used to reserve memory, and the loop stops as soon as the bytes run out.
    for (uint32_t i = 0; i < count && c.ok; ++i) {
        const uint64_t key = c.Get<uint64_t>();
        ProgramBinary b;
        b.format = c.Get<uint32_t>();
        std::string_view data = c.Bytes(c.Get<uint32_t>());
        b.data.assign(data.begin(), data.end());
        if (c.ok) entries.emplace_back(key, std::move(b));
    }
    if (!c.ok || !c.rest.empty()) return {};
    return entries;
}

}  // namespace programfile

unsigned LinkProgram(const ProgramSource& source, bool retrievable) {
    unsigned vs = CompileStage(GL_VERTEX_SHADER, source.vertex);
    // Skipped when the vertex stage failed, so fs is 0 for either failure and one branch handles
    // both.
    unsigned fs = vs ? CompileStage(GL_FRAGMENT_SHADER, source.fragment) : 0;
    if (!fs) {
        if (vs) gl::DeleteShader(vs);
        return 0;
    }
    unsigned p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    // Slot bindings and the retrievable hint take effect only at the next link, so both come
    // before it.
    for (const auto& [slot, name] : source.attributes) gl::BindAttribLocation(p, slot, name.c_str());
    if (retrievable) gl::ProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    gl::LinkProgram(p);
    // Still attached, the shaders are only marked here and go away with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    int ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        LogFailure("Shader link failed: ", p, gl::GetProgramInfoLog);
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

// Returns one id per source in the same order, 0 where building failed.
std::vector<unsigned> ProgramCache::Programs(const std::vector<ProgramSource>& sources,
                                             const CompileScope& compileScope) {
    loaded_ = compiled_ = 0;
    std::vector<unsigned> ids(sources.size(), 0);
    const bool binaries = !path_.empty() && BinariesSupported();
    const std::string driver = binaries ? Driver() : std::string();
    std::vector<std::pair<uint64_t, ProgramBinary>> stored;
    if (binaries) {
        std::ifstream in(path_, std::ios::binary);
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            stored = programfile::Read(bytes.str(), driver);
        }
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        const uint64_t key = programfile::Key(sources[i]);
        for (const auto& [k, b] : stored)
            if (k == key && (ids[i] = LoadBinary(b))) break;
        if (ids[i]) ++loaded_;
    }
    // Everything loaded, so the file is left alone and compileScope is not called.
    if (loaded_ == static_cast<int>(sources.size())) return ids;

    std::vector<std::pair<uint64_t, ProgramBinary>> written;
    // Also collects binaries of programs that did load, because the file is replaced as a whole.
    // compileScope must run this before returning, as `written` is read right after.
    auto compile = [&] {
        for (size_t i = 0; i < sources.size(); ++i) {
            if (!ids[i] && (ids[i] = LinkProgram(sources[i], binaries))) ++compiled_;
            ProgramBinary b;
            if (binaries && ids[i] && GetBinary(ids[i], b)) written.emplace_back(programfile::Key(sources[i]), std::move(b));
        }
    };
    if (compileScope)
        compileScope(compile);
    else
        compile();
    // One failed program or binary means nothing is saved.
    if (!binaries || written.size() != sources.size()) return ids;
    // Written whole beside the file, then moved over it: a launch never reads half a file.
    std::error_code ec;
    std::filesystem::path file(path_);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string temp = path_ + "." + std::to_string(getpid()) + ".new";  // two launches at once
    {
        // The inner block closes the stream, so the bytes are flushed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = programfile::Write(driver, written);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Log::Warning("Shader programs not kept: cannot write " + temp);
            out.close();
            std::filesystem::remove(temp, ec);
            return ids;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::Warning("Shader programs not kept: " + ec.message());
        std::filesystem::remove(temp, ec);
    }
    return ids;
}

}  // namespace engine
