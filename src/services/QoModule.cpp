/*
 * Searches for the native services module once, opens it and looks entry points up in it. Symbol
 * goes through Available, so whichever bridge asks first triggers the search, and later requests
 * reuse the outcome. The handle is not closed here, so pointers already handed out stay usable.
 */
#include "services/QoModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "services/QoServicesApi.h"

namespace services {

QoModule& QoModule::Instance() {
    static QoModule module;
    return module;
}

bool QoModule::Available() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Failure is remembered as well as success: a module installed after the first attempt is not
    // noticed until the next run.
    if (tried_) return handle_ != nullptr;
    tried_ = true;
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("SKATE_QOSERVICES")) {
        candidates.emplace_back(env);  // exactly this one: tests remove the module this way
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // For an executable /opt/g/bin/app the folders tried are /opt/g/bin, /opt/g and
            // /opt/g/lib/skate, in that order.
            candidates.push_back((exe.parent_path() / kQoServicesModuleName).string());
            candidates.push_back((exe.parent_path().parent_path() / kQoServicesModuleName).string());
            candidates.push_back((exe.parent_path().parent_path() / "lib" / "skate" / kQoServicesModuleName).string());
        }
        candidates.emplace_back(kQoServicesModuleName);
    }
    for (const auto& c : candidates) {
        // Only names with a slash are checked on disk. The bare name must reach dlopen, whose own
        // search looks beyond the working directory.
        if (c.find('/') != std::string::npos && !std::filesystem::exists(c)) continue;
        // RTLD_NOW makes unresolved symbols fail here, where the next candidate can still be
        // tried, instead of at a later call.
        if (void* h = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            handle_ = h;
            path_ = c;
            return true;
        }
        if (const char* e = ::dlerror()) error_ = e;
    }
    if (error_.empty()) error_ = "not found";
    engine::Log::Write("Services module " + std::string(kQoServicesModuleName) +
                       " cannot be loaded (" + error_ + "): rate-us, news and company pages stay inert");
    return false;
}

void* QoModule::Symbol(const char* name) {
    if (!Available()) return nullptr;
    return ::dlsym(handle_, name);
}

}  // namespace services
