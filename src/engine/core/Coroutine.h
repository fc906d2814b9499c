#pragma once
// Timed sequences as C++20 coroutines. A Routine started on the scene runs at
// once up to its first wait and is then resumed at most once per frame, after
// the frame updates:
//
//   engine::Routine DropIn() {
//       co_await engine::WaitForSecondsRealtime(0.5f);
//       co_await engine::NextFrame();
//       co_await Other();            // runs a nested sequence to its end
//   }
//
// Every wait lasts at least until the next frame. Routines are lazy: nothing
// runs until the scene starts them (Component::StartCoroutine).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct WaitState {
    enum class Kind { None, Frame, GameTime, Unscaled, Until, While };
    Kind kind = Kind::None;
    double until = 0;   // GameTime / Unscaled: resume when the clock reaches this
    int64_t frame = 0;  // the frame the wait began in
    std::function<bool()> predicate;
};

namespace detail {
// Where awaiters record what the running routine waits for.
WaitState* CurrentWait();
double CurrentGameTime();
double CurrentUnscaledTime();
int64_t CurrentFrame();
void SetActiveHandle(std::coroutine_handle<> h);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                if (next) {
                    detail::SetActiveHandle(next);
                    return next;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // co_await of a nested routine: it starts now and the caller continues
    // when it has finished.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            detail::SetActiveHandle(child);
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() && { return Awaiter{h_}; }

private:
    Handle h_;
};

// Awaiters for the waits a sequence can make.
struct WaitForSeconds {  // game time
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        auto* w = detail::CurrentWait();
        w->kind = WaitState::Kind::GameTime;
        w->until = detail::CurrentGameTime() + seconds;
        w->frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {  // unscaled time
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        auto* w = detail::CurrentWait();
        w->kind = WaitState::Kind::Unscaled;
        w->until = detail::CurrentUnscaledTime() + seconds;
        w->frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        auto* w = detail::CurrentWait();
        w->kind = WaitState::Kind::Frame;
        w->frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) {
        auto* w = detail::CurrentWait();
        w->kind = WaitState::Kind::Until;
        w->predicate = std::move(predicate);
        w->frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) {
        auto* w = detail::CurrentWait();
        w->kind = WaitState::Kind::While;
        w->predicate = std::move(predicate);
        w->frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine; stays valid (and reads as not running) after it ends.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

}  // namespace engine
