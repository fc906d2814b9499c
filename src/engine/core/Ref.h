#pragma once
// Handles to scene objects and components that read as absent once the target
// is destroyed, so game code can skip the step instead of touching freed memory.
#include <memory>
#include <type_traits>

namespace engine {

struct Lifetime {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p, std::shared_ptr<const Lifetime> life) : ptr_(p), life_(std::move(life)) {}
    // From any live object that derives from Alive (GameObject, Component).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(U* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.life()) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()), life_);
    }

    T* raw() const { return ptr_; }
    const std::shared_ptr<const Lifetime>& life() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<const Lifetime> life_;
};

// Base of everything a Ref can point at.
class Alive {
public:
    Alive() : life_(std::make_shared<Lifetime>()) {}
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    virtual ~Alive() { life_->alive = false; }
    bool alive() const { return life_->alive; }
    std::shared_ptr<const Lifetime> lifeToken() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<Lifetime> life_;
};

}  // namespace engine
