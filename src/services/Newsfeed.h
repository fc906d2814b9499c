/*
 * Carries news-feed requests from the game to a backend and the backend's notices back to the
 * game. NewsfeedManager forwards requests through its implementation pointer, which must be set
 * before the first one because the forwarders do not test it. In the other direction, a backend
 * receives a delegate in StartNewsfeed; the manager is such a delegate and lets a configuration
 * answer through overridable Game_ methods. The current manager and the native side's delegate are
 * static pointers, so the configurations share one slot rather than having one each.
 */
#pragma once
// The news feed bridge: a board of news messages the game can open, with the
// unread, urgent and total counts, and notices when the board opens or
// closes, when the feed becomes available and when the unread count changes.
// Same shape as the rate-us bridge: a manager with the game's
// configurations, a native (CApiNewsfeedImplementation) or inert
// (FakeNewsfeedImplementation) backend, callbacks carried by CallbackEvents.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Seam.h"
#include "engine/core/Component.h"
#include "services/CallbackEvents.h"

namespace services {

// Returned by value from GetSettings, so the receiver holds its own copy and later changes on the
// game's side do not reach it. Fields left untouched mean off, zero or an empty id.
struct NewsfeedSettings {
    std::string ApplicationId;
    bool IsSandbox = false;
    bool HasToShowBadge = false;
    int MinimumSessionDuration = 0;
};

// The backend's view of the game. Board notices come in Will/Did pairs; the desktop module queues
// both halves of a pair back to back, so do not count on time passing between them.
class NewsfeedManagerDeleagate {
public:
    virtual ~NewsfeedManagerDeleagate() = default;
    virtual NewsfeedSettings GetSettings() = 0;
    virtual void OnBoardWillAppear() = 0;
    virtual void OnBoardDidAppear() = 0;
    virtual void OnBoardWillDisappear() = 0;
    virtual void OnBoardDidDisappear() = 0;
    // The desktop module sends this once per start: 1 when the feed holds at least one message,
    // otherwise 0.
    virtual void OnAvailabilityChanged(uint32_t availability) = 0;
    // Carries the new total, not a difference. The desktop module sends the computed count at
    // start and then 0 when a board opens, since opening marks the messages as read.
    virtual void OnUnreadMessagesCountChanged(uint32_t count) = 0;
};

// What the manager needs from a backend. Because the inert and the native class both implement it,
// the manager's forwarders need no branch for an absent module.
class NewsfeedImplementation {
public:
    virtual ~NewsfeedImplementation() = default;
    virtual void StartNewsfeed(NewsfeedManagerDeleagate* delegate) = 0;
    // The result says whether a board was opened. The desktop module answers false when the feed
    // has not started, a board is already up or there are no messages.
    virtual bool ShowBoard() = 0;
    virtual bool ShowUrgentBoard() = 0;
    virtual void DismissBoard() = 0;
    virtual void SetPayingUser(uint32_t paying) = 0;
    virtual int GetUnreadMessagesCount() = 0;
    virtual int GetUnreadUrgentMessagesCount() = 0;
    virtual int GetMessagesCount() = 0;
    virtual int GetMinimumSessionDuration() = 0;
    virtual void SetMinimumSessionDuration(int seconds) = 0;
    virtual int GetUrgentMessagesDelay() = 0;
    virtual void SetUrgentMessagesDelay(int seconds) = 0;
    virtual void SetSandBox(uint32_t sandbox) = 0;
    virtual void SetLogsEnabled(bool enabled) = 0;
    virtual void SetShowBadge(uint32_t show) = 0;
    virtual bool CanShowUrgentBoard() = 0;
    virtual bool IsRunning() = 0;
    virtual void Reset() = 0;
};

// Answers like an empty feed that never starts. StartNewsfeed drops the delegate, so no notice
// comes from here, and zero urgent messages make AreThereShowableUrgents false without a special
// case.
class FakeNewsfeedImplementation : public NewsfeedImplementation {
public:
    void StartNewsfeed(NewsfeedManagerDeleagate*) override {}
    bool ShowBoard() override { return false; }
    bool ShowUrgentBoard() override { return false; }
    void DismissBoard() override {}
    void SetPayingUser(uint32_t) override {}
    int GetUnreadMessagesCount() override { return 0; }
    int GetUnreadUrgentMessagesCount() override { return 0; }
    int GetMessagesCount() override { return 0; }
    int GetMinimumSessionDuration() override { return 0; }
    void SetMinimumSessionDuration(int) override {}
    int GetUrgentMessagesDelay() override { return 0; }
    void SetUrgentMessagesDelay(int) override {}
    void SetSandBox(uint32_t) override {}
    void SetLogsEnabled(bool) override {}
    void SetShowBadge(uint32_t) override {}
    bool CanShowUrgentBoard() override { return false; }
    bool IsRunning() override { return false; }
    void Reset() override {}
};

// A component as well as a backend: the engine side gives it Update and OnDestroy, the other base
// gives the manager its calls.
class CApiNewsfeedImplementation : public engine::Component, public NewsfeedImplementation {
public:
    // Static so that plain C callback functions, which have no object to work on, can reach the
    // queue.
    static CallbackEvents& callbackEvents();
    // Static for the same reason: the module's callback types carry no context argument, so the
    // receiver has to be found through a global. It is a plain pointer and does not own the
    // manager.
    static NewsfeedManagerDeleagate* manager;

    // Starts the native feed with the settings and registers the callbacks
    // (the desktop module reads its local feed file then).
    void StartNewsfeed(NewsfeedManagerDeleagate* delegate) override;
    bool ShowBoard() override;
    bool ShowUrgentBoard() override;
    void DismissBoard() override;
    void SetPayingUser(uint32_t paying) override;
    int GetUnreadMessagesCount() override;
    int GetUnreadUrgentMessagesCount() override;
    int GetMessagesCount() override;
    int GetMinimumSessionDuration() override;
    void SetMinimumSessionDuration(int seconds) override;
    int GetUrgentMessagesDelay() override;
    void SetUrgentMessagesDelay(int seconds) override;
    void SetSandBox(uint32_t sandbox) override;
    void SetLogsEnabled(bool enabled) override;
    void SetShowBadge(uint32_t show) override;
    bool CanShowUrgentBoard() override;
    bool IsRunning() override;
    void Reset() override;
    void Update() override;
    void OnDestroy() override;
};

// The object game code talks to. It stays abstract because Game_GetSettings has no default; a
// configuration must supply that one and may override the notices it cares about.
class NewsfeedManager : public engine::Component, public NewsfeedManagerDeleagate {
public:
    // Declared once in this base, so HalvernNewsfeed and GameNewsfeed share it. Their Instance()
    // functions cast it and give null when it is empty or holds the other kind.
    static NewsfeedManager* instance;
    // Not owning, and null until a backend is chosen. The forwarding methods below dereference it
    // directly, so none of them may be called earlier.
    NewsfeedImplementation* implementation = nullptr;

    // The three count methods ask the backend on each call and cache nothing, so two calls in a
    // row can differ if the feed changes between them.
    int UnreadNews() { return implementation->GetUnreadMessagesCount(); }
    int UnreadUrgents() { return implementation->GetUnreadUrgentMessagesCount(); }
    int TotalNews() { return implementation->GetMessagesCount(); }
    bool IsShowingNewsfeed() const { return isShowingNewsfeed; }

    bool ShowBoard() { return implementation->ShowBoard(); }
    bool ShowUrgentBoard() { return implementation->ShowUrgentBoard(); }
    void DismissBoard() { implementation->DismissBoard(); }
    void SetPayingUser(uint32_t paying) { implementation->SetPayingUser(paying); }
    int GetUnreadMessagesCount() { return implementation->GetUnreadMessagesCount(); }
    int GetUnreadUrgentMessagesCount() { return implementation->GetUnreadUrgentMessagesCount(); }
    int GetMessagesCount() { return implementation->GetMessagesCount(); }
    int GetMinimumSessionDuration() { return implementation->GetMinimumSessionDuration(); }
    void SetMinimumSessionDuration(int s) { implementation->SetMinimumSessionDuration(s); }
    int GetUrgentMessagesDelay() { return implementation->GetUrgentMessagesDelay(); }
    void SetUrgentMessagesDelay(int s) { implementation->SetUrgentMessagesDelay(s); }
    void SetSandBox(uint32_t v) { implementation->SetSandBox(v); }
    void SetNativeLogsEnabled(bool v) { implementation->SetLogsEnabled(v); }
    void SetShowBadge(uint32_t v) { implementation->SetShowBadge(v); }
    bool CanShowUrgentBoard() { return implementation->CanShowUrgentBoard(); }
    bool IsRunning() { return implementation->IsRunning(); }
    void Reset() { implementation->Reset(); }
    // True when an unread urgent message exists and the urgent board may show.
    bool AreThereShowableUrgents() { return UnreadUrgents() > 0 && CanShowUrgentBoard(); }

    // Delegate calls are answered through the Game_ methods, so a configuration overrides those
    // and leaves the manager's own handling in place.
    NewsfeedSettings GetSettings() override { return Game_GetSettings(); }
    void OnBoardWillAppear() override { Game_OnBoardWillAppear(); }
    void OnBoardDidAppear() override;
    void OnBoardWillDisappear() override { Game_OnBoardWillDisappear(); }
    void OnBoardDidDisappear() override;
    void OnAvailabilityChanged(uint32_t a) override { Game_OnAvailabilityChanged(a); }
    void OnUnreadMessagesCountChanged(uint32_t n) override { Game_OnUnreadMessagesCountChanged(n); }

    virtual NewsfeedSettings Game_GetSettings() = 0;
    // The notices default to doing nothing, so a configuration overrides only the ones it needs.
    virtual void Game_OnBoardWillAppear() {}
    virtual void Game_OnBoardDidAppear() {}
    virtual void Game_OnBoardWillDisappear() {}
    virtual void Game_OnBoardDidDisappear() {}
    virtual void Game_OnAvailabilityChanged(uint32_t) {}
    virtual void Game_OnUnreadMessagesCountChanged(uint32_t) {}

    void Awake() override;
    void OnDestroy() override;

protected:
    bool isShowingNewsfeed = false;

private:
    // Gives an inert backend an owner, since the raw implementation pointer deletes nothing.
    // Resetting it while implementation still points there would leave that pointer dangling.
    std::unique_ptr<FakeNewsfeedImplementation> fake_;
};

struct PluginsUtils {
    static bool IsDevelopmentBuild();
    static std::string GetApplicationId() { return "com.vantor.halvern"; }
    static std::string GetUserId() { return ""; }
};

// Both configurations below return this from Game_GetSettings, so a change here reaches both.
NewsfeedSettings DefaultNewsfeedSettings();

// The main menu's configuration: its news button follows the availability,
// its counter the unread count; the board opens as a screen of the game.
class HalvernNewsfeed : public NewsfeedManager {
public:
    static HalvernNewsfeed* Instance() { return dynamic_cast<HalvernNewsfeed*>(instance); }
    struct Hooks {
        seams::Hook<void(bool shown)> showNewsButton{"HalvernNewsfeed.showNewsButton"};
        seams::Hook<void(int unread)> refreshCounter{"HalvernNewsfeed.refreshCounter"};
        seams::Hook<void(bool open)> board{"HalvernNewsfeed.board"};  // the game's board screen
    };
    Hooks hooks;
    NewsfeedSettings Game_GetSettings() override { return DefaultNewsfeedSettings(); }
    void Game_OnBoardDidAppear() override;
    void Game_OnBoardDidDisappear() override;
    void Game_OnAvailabilityChanged(uint32_t a) override;
    void Game_OnUnreadMessagesCountChanged(uint32_t n) override;
};

// Supplies settings only. It keeps the empty Game_ notices, so availability and unread changes
// cause no further action here.
class GameNewsfeed : public NewsfeedManager {
public:
    static GameNewsfeed* Instance() { return dynamic_cast<GameNewsfeed*>(instance); }
    NewsfeedSettings Game_GetSettings() override { return DefaultNewsfeedSettings(); }
};

}  // namespace services
