#pragma once
// Single instances: components found or created on the persistent
// "Singletons" object (SingletonComponent<T>), and plain main-thread
// singletons (Singleton<T>, ComponentSingleton<T>).
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Vantor::Core {

namespace detail {
// The main-thread hand-over, as MainThreadDispatcher::Invoke / InvokeAndWait.
void InvokeOnMain(std::function<void()> action, bool runImmediately);
void InvokeOnMainAndWait(std::function<void()> action);
}  // namespace detail

class SingletonHost {
public:
    // The persistent "Singletons" object of the current scene, created on first use.
    static engine::GameObject* Object();
};

std::string SingletonTypeName(const std::type_info& type);

template <class T>
class SingletonObjectHelper {
public:
    static inline T* _instance = nullptr;
    static inline bool applicationIsQuitting = false;
    static inline std::function<T*()> Supplier;

    // Finds or creates the instance; the look-up always runs on the main thread.
    static T* Instance() {
        if (applicationIsQuitting) {
            engine::Log::Warning(
                "[Singleton] Instance '" + SingletonTypeName(typeid(T)) +
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        if (!Alive()) {
            detail::InvokeOnMainAndWait([] {
                if (Alive()) return;
                _instance = nullptr;
                engine::Scene* scene = engine::Scene::Current();
                std::vector<T*> found = scene ? scene->FindObjectsOfType<T>(true) : std::vector<T*>{};
                if (!found.empty()) {
                    _instance = found.front();
                    if (found.size() > 1) {
                        LogMultipleInstances();
                        for (size_t i = 1; i < found.size(); ++i) scene->Destroy(found[i]->gameObject());
                    }
                } else if (Supplier) {
                    _instance = Supplier();
                }
                if (_instance) {
                    life_ = _instance->lifeToken();
                    _instance->gameObject()->MarkPersistent();
                }
            });
        }
        return applicationIsQuitting ? nullptr : _instance;
    }

    static void Register(T* obj) {
        detail::InvokeOnMain(
            [obj, life = obj->lifeToken()] {
                if (!life->alive) return;
                if (!Alive()) {
                    _instance = obj;
                    life_ = life;
                    obj->gameObject()->MarkPersistent();
                } else if (_instance != obj) {
                    LogMultipleInstances();
                    obj->scene().Destroy(obj->gameObject());
                }
            },
            true);
    }

    static void Unregister(T* obj) {
        if (obj == _instance) applicationIsQuitting = true;
    }

    static void LogMultipleInstances() {
        engine::Log::Error(
            "[Singleton] Something went really wrong - there should never be more than 1 singleton of type " +
            SingletonTypeName(typeid(T)) + "!");
    }

    // A fresh process in tests: forget the instance and the quit flag.
    static void ResetForTests() {
        _instance = nullptr;
        life_.reset();
        applicationIsQuitting = false;
    }

private:
    static bool Alive() { return _instance && life_ && life_->alive; }
    static inline std::shared_ptr<const engine::Lifetime> life_;
};

template <class T>
class SingletonComponent : public engine::Component {
public:
    static T* Instance() {
        InstallSupplier();
        return SingletonObjectHelper<T>::Instance();
    }
    static T* GetInstance() { return Instance(); }

    void Awake() override {
        if (auto* self = dynamic_cast<T*>(this)) {
            SingletonObjectHelper<T>::Register(self);
        } else {
            engine::Log::Error("[Singleton] Type argument must be the deriving class itself: " +
                               SingletonTypeName(typeid(T)));
        }
    }
    void OnDestroy() override {
        if (auto* self = dynamic_cast<T*>(this)) SingletonObjectHelper<T>::Unregister(self);
    }

protected:
    SingletonComponent() { InstallSupplier(); }

private:
    // Type initialisation: create on the host object when none is found.
    static void InstallSupplier() {
        if (SingletonObjectHelper<T>::Supplier) return;
        SingletonObjectHelper<T>::Supplier = []() -> T* {
            engine::GameObject* host = SingletonHost::Object();
            return host ? host->AddComponent<T>() : nullptr;
        };
    }
};

// Plain object created on first use; main thread only.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!instance) instance = new T();
        return *instance;
    }

protected:
    Singleton() = default;
    static inline T* instance = nullptr;
};

// A component that is the only one of its type; a second one's object is destroyed.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    static T* Instance() { return instance; }

    void Awake() override {
        if (instance && instance != this) {
            scene().Destroy(gameObject());
            return;
        }
        instance = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline T* instance = nullptr;
};

}  // namespace Vantor::Core
