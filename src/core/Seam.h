#pragma once
// Seams: where a module calls into a part of the game that sits above it
// (the run asking the game controller to book coins, the screen manager
// asking the run to reset). A module declares each seam it needs as a named
// member; the scene assembly wires it exactly once.
//
//   Seam<RunEndHost> runEnd{"Board.runEnd"};      an interface, set once
//   Hook<void(int)> addCoins{"PickupHooks.addCoins"}; one function, set once
//
// An unwired seam answers with its do-nothing default (the interface's own
// default methods, or the hook's fallback value), so call sites never test
// for null. Every live seam is listed in one registry: the test of the
// assembled game scene fails naming each one left unwired. A seam that is
// empty on purpose says so with LeaveEmpty(why). Wiring a seam twice is a
// mistake of the assembly and stops the program with its name.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace seams {

class SeamBase {
public:
    explicit SeamBase(std::string_view name);
    SeamBase(const SeamBase& other);
    SeamBase& operator=(const SeamBase& other);
    ~SeamBase();

    const std::string& name() const { return name_; }
    bool wired() const { return wired_; }
    // Declares the seam empty on purpose; the reason is what the check prints.
    void LeaveEmpty(std::string_view why);
    bool leftEmpty() const { return !emptyBecause_.empty(); }
    const std::string& emptyBecause() const { return emptyBecause_; }

protected:
    // Marks the seam wired; a second wiring stops the program.
    void MarkWired();
    void MarkUnwired() { wired_ = false; }

private:
    std::string name_;
    std::string emptyBecause_;
    bool wired_ = false;
};

// Names of the live seams neither wired nor left empty on purpose, sorted.
std::vector<std::string> Unwired();
// Every live seam's name with "wired", "empty: why" or "UNWIRED".
std::vector<std::string> Report();

template <class I>
class Seam : public SeamBase {
public:
    using SeamBase::SeamBase;
    void Set(I& impl) {
        MarkWired();
        impl_ = &impl;
    }
    // Tests that stand in for the real part, and teardown (nullptr).
    void Replace(I* impl) {
        impl_ = impl;
        if (!impl)
            MarkUnwired();
        else if (!wired())
            MarkWired();
    }
    I& operator*() const { return impl_ ? *impl_ : Default(); }
    I* operator->() const { return impl_ ? impl_ : &Default(); }

private:
    static I& Default() {
        static I none;  // the interface's own do-nothing methods
        return none;
    }
    I* impl_ = nullptr;
};

template <class Sig>
class Hook;

template <class R, class... A>
class Hook<R(A...)> : public SeamBase {
    struct Empty {};
    using Fallback = std::conditional_t<std::is_void_v<R>, Empty, std::decay_t<R>>;

public:
    explicit Hook(std::string_view name) : SeamBase(name) {}
    // fallback: what an unwired hook answers.
    Hook(std::string_view name, Fallback fallback) : SeamBase(name), fallback_(std::move(fallback)) {}

    template <class F>
    void Wire(F&& f) {
        MarkWired();
        fn_ = std::forward<F>(f);
    }
    // hook = f is Wire(f): once only.
    template <class F>
    requires std::is_invocable_r_v<R, F&, A...> Hook& operator=(F&& f) {
        Wire(std::forward<F>(f));
        return *this;
    }
    // Tests that stand in for the real part.
    template <class F>
    void Replace(F&& f) {
        fn_ = std::forward<F>(f);
        if (!wired()) MarkWired();
    }
    // Teardown of a process-wide seam whose owner goes (the next one wires it again).
    void Unwire() {
        fn_ = nullptr;
        MarkUnwired();
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    R operator()(A... args) const {
        if (fn_) return fn_(std::forward<A>(args)...);
        if constexpr (!std::is_void_v<R>) return fallback_;
    }

private:
    std::function<R(A...)> fn_;
    [[no_unique_address]] Fallback fallback_{};
};

}  // namespace seams
