#pragma once
// Thread-safe publish/subscribe. Subscribers register for one event key or for
// every event; Publish runs the matching callbacks synchronously on the
// publishing thread, outside the lock, against a snapshot of the registry.
//
// Subscribers are identity keys (usually `this`). A null subscriber makes the
// callback its own key, so callbacks are shared handles with an identity:
// copies of one Callback are the same subscriber, two Callbacks built from the
// same lambda are not.
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vantor::Core {

using SubscriberKey = const void*;

template <class... Args>
class Callback {
public:
    using Function = std::function<void(Args...)>;

    Callback() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_v<F&, Args...>) Callback(F&& f)
        : fn_(std::make_shared<const Function>(std::forward<F>(f))) {}

    void operator()(Args... args) const { (*fn_)(std::forward<Args>(args)...); }
    explicit operator bool() const { return fn_ && *fn_; }
    // The identity used when the callback subscribes without a subscriber.
    SubscriberKey Key() const { return fn_.get(); }

private:
    std::shared_ptr<const Function> fn_;
};

template <class TEvent, class TCallback>
class BaseEventDispatcher {
public:
    BaseEventDispatcher() = default;
    BaseEventDispatcher(const BaseEventDispatcher&) = delete;
    BaseEventDispatcher& operator=(const BaseEventDispatcher&) = delete;

    // Subscribes to every event; drops the subscriber's event-specific
    // subscriptions. A subscriber that is already global keeps its callback.
    void AddSubscriber(SubscriberKey subscriber, TCallback callback) {
        if (!callback) return;
        SubscriberKey key = subscriber ? subscriber : callback.Key();
        std::lock_guard lock(mutex_);
        if (globalSubscribers_.contains(key)) return;
        RemoveLocked(key);
        globalSubscribers_.emplace(key, std::move(callback));
    }

    // Subscribes to one event; ignored while the subscriber is global. A second
    // subscription of the same key to the same event replaces the callback.
    void AddSubscriber(SubscriberKey subscriber, TCallback callback, const TEvent& evt) {
        if (!callback) return;
        SubscriberKey key = subscriber ? subscriber : callback.Key();
        std::lock_guard lock(mutex_);
        if (globalSubscribers_.contains(key)) return;
        GetEventSpecificSubscribers(evt, true)->insert_or_assign(key, std::move(callback));
        GetSubscriberEvents(key, true)->insert(evt);
    }

    // Drops every subscription of the subscriber. A subscription made with a
    // null subscriber is removed by passing callback.Key().
    void RemoveSubscriber(SubscriberKey subscriber) {
        std::lock_guard lock(mutex_);
        RemoveLocked(subscriber);
    }

    void RemoveSubscriber(SubscriberKey subscriber, const TEvent& evt) {
        std::lock_guard lock(mutex_);
        if (globalSubscribers_.contains(subscriber)) return;
        if (auto* map = GetEventSpecificSubscribers(evt, false)) map->erase(subscriber);
        if (auto* events = GetSubscriberEvents(subscriber, false)) {
            events->erase(evt);
            if (events->empty()) subscribersToEvents_.erase(subscriber);
        }
    }

    void RemoveAllSubscribers() {
        std::lock_guard lock(mutex_);
        eventsToSubscribers_.clear();
        subscribersToEvents_.clear();
        globalSubscribers_.clear();
    }

    // Observers (tests, diagnostics).
    size_t GlobalSubscriberCount() const {
        std::lock_guard lock(mutex_);
        return globalSubscribers_.size();
    }
    size_t EventSubscriberCount(const TEvent& evt) const {
        std::lock_guard lock(mutex_);
        auto it = eventsToSubscribers_.find(evt);
        return it == eventsToSubscribers_.end() ? 0 : it->second.size();
    }
    size_t SubscribedEventCount(SubscriberKey subscriber) const {
        std::lock_guard lock(mutex_);
        auto it = subscribersToEvents_.find(subscriber);
        return it == subscribersToEvents_.end() ? 0 : it->second.size();
    }

protected:
    using SubscriberMap = std::unordered_map<SubscriberKey, TCallback>;

    // Calls invoke(callback) for each matching callback, outside the lock. An
    // exception from a callback is swallowed so the others still run.
    template <class Invoke>
    void PublishImpl(const TEvent& evt, Invoke&& invoke) {
        std::vector<TCallback> list;
        bool tookSpare = false;
        {
            std::lock_guard lock(mutex_);
            const SubscriberMap* specific = nullptr;
            if (auto it = eventsToSubscribers_.find(evt); it != eventsToSubscribers_.end())
                specific = &it->second;
            const size_t n = globalSubscribers_.size() + (specific ? specific->size() : 0);
            if (n == 0) return;
            if (spareFree_) {
                list = std::move(spare_);
                spareFree_ = false;
                tookSpare = true;
            }
            list.reserve(n);
            if (specific)
                for (const auto& [key, cb] : *specific) list.push_back(cb);
            for (const auto& [key, cb] : globalSubscribers_) list.push_back(cb);
        }
        for (const auto& cb : list) {
            try {
                invoke(cb);
            } catch (...) {
                // A faulty subscriber must not break the publisher or the others.
            }
        }
        if (tookSpare) {
            list.clear();
            std::lock_guard lock(mutex_);
            spare_ = std::move(list);
            spareFree_ = true;
        }
    }

    // Both internal look-ups expect the lock to be held.
    SubscriberMap* GetEventSpecificSubscribers(const TEvent& evt, bool create) {
        auto it = eventsToSubscribers_.find(evt);
        if (it != eventsToSubscribers_.end()) return &it->second;
        if (!create) return nullptr;
        return &eventsToSubscribers_[evt];
    }
    std::unordered_set<TEvent>* GetSubscriberEvents(SubscriberKey subscriber, bool create) {
        auto it = subscribersToEvents_.find(subscriber);
        if (it != subscribersToEvents_.end()) return &it->second;
        if (!create) return nullptr;
        return &subscribersToEvents_[subscriber];
    }

private:
    void RemoveLocked(SubscriberKey subscriber) {
        if (globalSubscribers_.erase(subscriber) > 0) return;
        auto it = subscribersToEvents_.find(subscriber);
        if (it == subscribersToEvents_.end()) return;
        for (const auto& evt : it->second) {
            if (auto* map = GetEventSpecificSubscribers(evt, false)) map->erase(subscriber);
        }
        subscribersToEvents_.erase(it);
    }

    mutable std::mutex mutex_;
    SubscriberMap globalSubscribers_;
    std::unordered_map<TEvent, SubscriberMap> eventsToSubscribers_;  // inner maps are kept
    std::unordered_map<SubscriberKey, std::unordered_set<TEvent>> subscribersToEvents_;
    std::vector<TCallback> spare_;  // reused by Publish; taken while a publish runs
    bool spareFree_ = true;
};

// Argument array of the multiple-parameter dispatchers; an empty std::any
// stands for null.
using EventArgs = std::vector<std::any>;

template <class TEvent>
class MultipleParametersEventDispatcher
    : public BaseEventDispatcher<TEvent, Callback<const TEvent&, const EventArgs&>> {
public:
    using CallbackType = Callback<const TEvent&, const EventArgs&>;

    void Publish(const TEvent& evt, const EventArgs& args) {
        this->PublishImpl(evt, [&](const CallbackType& cb) { cb(evt, args); });
    }
    // A null array becomes the shared one-element array holding null, so
    // callbacks always receive an array.
    void Publish(const TEvent& evt, const EventArgs* args) { Publish(evt, args ? *args : ArrayWithNull()); }

    static const EventArgs& ArrayWithNull() {
        static const EventArgs array(1);
        return array;
    }
};

// One, two or three typed arguments; with none, the argument-array form.
template <class TEvent, class... TArgs>
class EventDispatcher : public BaseEventDispatcher<TEvent, Callback<const TEvent&, const TArgs&...>> {
    static_assert(sizeof...(TArgs) <= 3, "up to three typed arguments; use the argument array beyond");

public:
    using CallbackType = Callback<const TEvent&, const TArgs&...>;

    void Publish(const TEvent& evt, const TArgs&... args) {
        this->PublishImpl(evt, [&](const CallbackType& cb) { cb(evt, args...); });
    }
};

template <class TEvent>
class EventDispatcher<TEvent> : public MultipleParametersEventDispatcher<TEvent> {};

// The process-wide dispatcher: string event keys, argument arrays. (C++ cannot
// give a class template and a plain class one name, hence the prefix.)
class GlobalEventDispatcher : public MultipleParametersEventDispatcher<std::string> {
public:
    // Created on first use, never destroyed, so publishing stays valid while
    // static objects are torn down at exit.
    static GlobalEventDispatcher& GlobalInstance();
};

}  // namespace Vantor::Core
