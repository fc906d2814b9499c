#pragma once
// Hands work from any thread to the game's main thread, which drains the queue
// once per frame (the engine calls Drain from the dispatcher's frame step).
#include <functional>
#include <thread>

#include "core/Singletons.h"

namespace Vantor::Core {

class MainThreadDispatcher : public SingletonComponent<MainThreadDispatcher> {
public:
    using Action = std::function<void()>;

    // Records the calling thread as the main thread and creates the dispatcher
    // component on the "Singletons" object (the app calls this at load).
    static void InitializeOnLoad();
    static bool IsMainThread();

    // Runs now when runImmediately and on the main thread; otherwise queues.
    static void Invoke(Action action, bool runImmediately = false);
    // Runs on the main thread and blocks until done; runs at once when called
    // there. An exception from the action stays on the main thread.
    static void InvokeAndWait(Action action);

    // Runs queued actions in FIFO order, including ones posted while draining.
    // An exception from an action ends this drain; the rest run next frame.
    static void Drain();
    static size_t Pending();

    // The per-frame step.
    void Update() override { Drain(); }
};

}  // namespace Vantor::Core
