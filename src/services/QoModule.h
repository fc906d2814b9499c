#pragma once
// The "qoservices" native module, opened on first use with dlopen and asked
// for its entry points by name. Where it is: SKATE_QOSERVICES (a path) when
// set, else beside the executable or one folder up, else the loader's own
// search by name. When it cannot be opened the bridges run inert; that is
// said once in the log, never thrown.
#include <string>

namespace services {

class QoModule {
public:
    static QoModule& Instance();

    // True once the module is open; the first call tries to open it.
    bool Available();
    // The entry point, or null (module absent or name missing).
    void* Symbol(const char* name);
    template <class F>
    F Function(const char* name) {
        return reinterpret_cast<F>(Symbol(name));
    }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    bool tried_ = false;
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace services
