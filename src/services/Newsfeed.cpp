/*
 * Links the game to the native newsfeed module, whose functions are looked up by name at each
 * call. Requests go straight to the module. Its callbacks take the other way: Forward or
 * ForwardValue queues them, Update drains the queue, and only then is the manager called, which
 * passes board events on to the game's hooks. StartNewsfeed must come first, since it sets the
 * manager that receives the events.
 */
#include "services/Newsfeed.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/QoModule.h"
#include "services/QoServicesApi.h"

namespace services {

NewsfeedManager* NewsfeedManager::instance = nullptr;
// Static because the module's callbacks are plain functions that receive no object to work on.
NewsfeedManagerDeleagate* CApiNewsfeedImplementation::manager = nullptr;

bool PluginsUtils::IsDevelopmentBuild() { return engine::Application::isDevelopmentBuild(); }

NewsfeedSettings DefaultNewsfeedSettings() {
    NewsfeedSettings s;
    s.ApplicationId = PluginsUtils::GetApplicationId();
    // Development builds use the sandbox; StartNewsfeed sends this to the module as 1 or 0.
    s.IsSandbox = PluginsUtils::IsDevelopmentBuild();
    s.HasToShowBadge = false;
    s.MinimumSessionDuration = 300;
    return s;
}

namespace {
// The component that last ran StartNewsfeed. OnDestroy compares against it before clearing the
// shared manager.
CApiNewsfeedImplementation* liveImplementation = nullptr;

// The method is a template argument, so each event gets its own plain function, which can be
// handed over as a C callback. The manager is read when the action runs, not when it is queued, so
// an event that outlives its manager is dropped.
template <void (NewsfeedManagerDeleagate::*Method)()>
void Forward() {
    CApiNewsfeedImplementation::callbackEvents().AddEvent([] {
        if (auto* m = CApiNewsfeedImplementation::manager) (m->*Method)();
    });
}
template <void (NewsfeedManagerDeleagate::*Method)(uint32_t)>
void ForwardValue(uint32_t v) {
    // The value is copied into the action, because the callback has returned by the time the queue
    // is drained.
    CApiNewsfeedImplementation::callbackEvents().AddEvent([v] {
        if (auto* m = CApiNewsfeedImplementation::manager) (m->*Method)(v);
    });
}

// A missing function answers 0, which the callers below turn into "false" or "no messages".
uint32_t AskUint(const char* name) {
    auto f = QoModule::Instance().Function<uint32_t (*)()>(name);
    return f ? f() : 0;
}
int32_t AskInt(const char* name) {
    auto f = QoModule::Instance().Function<int32_t (*)()>(name);
    return f ? f() : 0;
}
void Call(const char* name) {
    if (auto f = QoModule::Instance().Function<void (*)()>(name)) f();
}
void CallUint(const char* name, uint32_t v) {
    if (auto f = QoModule::Instance().Function<void (*)(uint32_t)>(name)) f(v);
}
void CallInt(const char* name, int32_t v) {
    if (auto f = QoModule::Instance().Function<void (*)(int32_t)>(name)) f(v);
}
// Limits the value to the largest int: 3000000000 becomes 2147483647 instead of a negative count.
int Count(uint32_t v) { return v > 0x7fffffffu ? 0x7fffffff : static_cast<int>(v); }
}  // namespace

CallbackEvents& CApiNewsfeedImplementation::callbackEvents() {
    // Built on first use. The language makes that initialisation thread-safe, which matters as the
    // first callback may come from another thread.
    static CallbackEvents events;
    return events;
}

void CApiNewsfeedImplementation::StartNewsfeed(NewsfeedManagerDeleagate* delegate) {
    // Set before the callbacks are registered, so that an event arriving during registration finds
    // its receiver.
    manager = delegate;
    liveImplementation = this;
    // A null delegate only detaches the receiver: nothing is registered, configured or started.
    if (!delegate) return;
    using Set = void (*)(qo_callback);
    using SetUint = void (*)(qo_uint_callback);
    auto& m = QoModule::Instance();
    // Each setter is checked on its own, so a module that lacks one loses just that event.
    if (auto f = m.Function<Set>("qo_newsfeed_setNewsfeedBoardWillAppearCallback"))
        f(&Forward<&NewsfeedManagerDeleagate::OnBoardWillAppear>);
    if (auto f = m.Function<Set>("qo_newsfeed_setNewsfeedBoardDidAppearCallback"))
        f(&Forward<&NewsfeedManagerDeleagate::OnBoardDidAppear>);
    if (auto f = m.Function<Set>("qo_newsfeed_setNewsfeedBoardWillDisappearCallback"))
        f(&Forward<&NewsfeedManagerDeleagate::OnBoardWillDisappear>);
    if (auto f = m.Function<Set>("qo_newsfeed_setNewsfeedBoardDidDisappearCallback"))
        f(&Forward<&NewsfeedManagerDeleagate::OnBoardDidDisappear>);
    if (auto f = m.Function<SetUint>("qo_newsfeed_setNewsfeedAvailabilityChangedCallback"))
        f(&ForwardValue<&NewsfeedManagerDeleagate::OnAvailabilityChanged>);
    if (auto f = m.Function<SetUint>("qo_newsfeed_setNewsfeedUnreadMessagesCountChangedCallback"))
        f(&ForwardValue<&NewsfeedManagerDeleagate::OnUnreadMessagesCountChanged>);
    // The settings are sent before the start call, so that the newsfeed starts with them in place.
    const NewsfeedSettings s = delegate->GetSettings();
    CallUint("qo_newsfeed_setSandBox", s.IsSandbox ? 1 : 0);
    CallUint("qo_newsfeed_setShowBadge", s.HasToShowBadge ? 1 : 0);
    CallInt("qo_newsfeed_setMinimumSessionDuration", s.MinimumSessionDuration);
    if (auto start = m.Function<void (*)(const char*)>("qo_newsfeed_start")) start(s.ApplicationId.c_str());
}
bool CApiNewsfeedImplementation::ShowBoard() { return AskUint("qo_newsfeed_showBoard") != 0; }
bool CApiNewsfeedImplementation::ShowUrgentBoard() { return AskUint("qo_newsfeed_showUrgentBoard") != 0; }
void CApiNewsfeedImplementation::DismissBoard() { Call("qo_newsfeed_dismissBoard"); }
void CApiNewsfeedImplementation::SetPayingUser(uint32_t paying) { CallUint("qo_newsfeed_setPayingUser", paying); }
// The module counts in uint32_t and the game in int, so the message counts pass through Count.
int CApiNewsfeedImplementation::GetUnreadMessagesCount() { return Count(AskUint("qo_newsfeed_unreadMessagesCount")); }
int CApiNewsfeedImplementation::GetUnreadUrgentMessagesCount() {
    return Count(AskUint("qo_newsfeed_unreadUrgentMessagesCount"));
}
int CApiNewsfeedImplementation::GetMessagesCount() { return Count(AskUint("qo_newsfeed_messagesCount")); }
int CApiNewsfeedImplementation::GetMinimumSessionDuration() { return AskInt("qo_newsfeed_minimumSessionDuration"); }
void CApiNewsfeedImplementation::SetMinimumSessionDuration(int s) {
    CallInt("qo_newsfeed_setMinimumSessionDuration", s);
}
int CApiNewsfeedImplementation::GetUrgentMessagesDelay() { return AskInt("qo_newsfeed_urgentMessagesDelay"); }
void CApiNewsfeedImplementation::SetUrgentMessagesDelay(int s) { CallInt("qo_newsfeed_setUrgentMessagesDelay", s); }
void CApiNewsfeedImplementation::SetSandBox(uint32_t v) { CallUint("qo_newsfeed_setSandBox", v); }
void CApiNewsfeedImplementation::SetLogsEnabled(bool v) { CallUint("qo_newsfeed_setLogsEnabled", v ? 1 : 0); }
void CApiNewsfeedImplementation::SetShowBadge(uint32_t v) { CallUint("qo_newsfeed_setShowBadge", v); }
bool CApiNewsfeedImplementation::CanShowUrgentBoard() { return AskUint("qo_newsfeed_canShowUrgentBoard") != 0; }
bool CApiNewsfeedImplementation::IsRunning() { return AskUint("qo_newsfeed_isRunning") != 0; }
void CApiNewsfeedImplementation::Reset() { Call("qo_newsfeed_reset"); }
// Delegate methods run from here, on the thread that updates components, and not on the thread
// that raised the callback.
void CApiNewsfeedImplementation::Update() { callbackEvents().TryInvokeEvents(); }
void CApiNewsfeedImplementation::OnDestroy() {
    // An older component destroyed after a newer one has started must not cut off the newer one's
    // events.
    if (liveImplementation == this) {
        liveImplementation = nullptr;
        manager = nullptr;
    }
}

void NewsfeedManager::Awake() {
    instance = this;
    if (auto* go = gameObject()) go->MarkPersistent();
    // The native backend needs both the module and a game object to carry the component; otherwise
    // the fake stands in and implementation is still set.
    if (QoModule::Instance().Available() && gameObject()) {
        implementation = gameObject()->AddComponent<CApiNewsfeedImplementation>();
    } else {
        fake_ = std::make_unique<FakeNewsfeedImplementation>();
        implementation = fake_.get();
    }
    // The native backend calls GetSettings on this manager before it returns, so whatever the
    // settings depend on must be ready by now.
    implementation->StartNewsfeed(this);
}

void NewsfeedManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    // Queued events may still be waiting; with the pointer cleared they do nothing instead of
    // reaching a destroyed manager. A newer manager is left in place.
    if (CApiNewsfeedImplementation::manager == this) CApiNewsfeedImplementation::manager = nullptr;
}

void NewsfeedManager::OnBoardDidAppear() {
    // The flag changes before the game is told, so a hook that reads isShowingNewsfeed sees the
    // new state.
    isShowingNewsfeed = true;
    Game_OnBoardDidAppear();
}

void NewsfeedManager::OnBoardDidDisappear() {
    isShowingNewsfeed = false;
    Game_OnBoardDidDisappear();
}

void HalvernNewsfeed::Game_OnBoardDidAppear() {
    // One hook serves both events: true when the board has appeared, false when it has gone. An
    // unset hook is skipped.
    if (hooks.board) hooks.board(true);
}
void HalvernNewsfeed::Game_OnBoardDidDisappear() {
    if (hooks.board) hooks.board(false);
}
void HalvernNewsfeed::Game_OnAvailabilityChanged(uint32_t a) {
    engine::Log::Write("### GameNewsfeed - availability " + std::to_string(a));
    // Any value other than 0 counts as available.
    if (hooks.showNewsButton) hooks.showNewsButton(a != 0);
}
void HalvernNewsfeed::Game_OnUnreadMessagesCountChanged(uint32_t n) {
    engine::Log::Write("### GameNewsfeed - unread " + std::to_string(n));
    // The log line above shows the raw number, while the counter gets the limited one.
    if (hooks.refreshCounter) hooks.refreshCounter(Count(n));
}

}  // namespace services
