/*
 * Supplies the one persistent object that singleton components are attached to, and readable type
 * names for their log messages.
 */
#include "core/Singletons.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Vantor::Core {

engine::GameObject* SingletonHost::Object() {
    static engine::Ref<engine::GameObject> host;
    if (!host) {
        engine::Scene* scene = engine::Scene::Current();
        // With no current scene nothing is stored, so a later call tries again.
        if (!scene) return nullptr;
        engine::GameObject* obj = scene->CreateObject("Singletons");
        obj->MarkPersistent();
        host = obj;
    }
    return host.get();
}

std::string SingletonTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, so the deleter must be std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace Vantor::Core
