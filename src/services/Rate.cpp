/*
 * Connects the game's rate prompt to the native rate service. Awake chooses a backend and loads
 * the stored prompt count; Initialize then hands the service its settings and callbacks, and
 * Configure runs both in that order with the texts filled in between. Native callbacks arrive as
 * plain functions that add an event to a shared queue; Update drains it and calls the manager,
 * which keeps the showing flag and the count. The static manager pointer joins the two sides and
 * is tested when an event runs.
 */
#include "services/Rate.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "services/QoModule.h"
#include "services/QoServicesApi.h"

namespace services {

RateManager* RateManager::instance = nullptr;
RateManagerDeleagate* CApiRateImplementation::manager = nullptr;

// ---- native side ----
namespace {

// The component that started the service last. OnDestroy compares against it, so destroying an
// older component does not clear the delegate set by its replacement.
CApiRateImplementation* liveImplementation = nullptr;

// The method is a template argument rather than a captured value, so the functions below need no
// state and fit the module's plain function pointers.
template <void (RateManagerDeleagate::*Method)()>
void Forward() {
    // Native thread: only enqueue.
    CApiRateImplementation::callbackEvents().AddEvent([] {
        // Read when the event is drained, not when it is queued, so an event that outlives the
        // manager finds null and does nothing.
        if (auto* m = CApiRateImplementation::manager) (m->*Method)();
    });
}
void OnWillAppear() { Forward<&RateManagerDeleagate::PopupWillAppearBehaviour>(); }
void OnDidAppear() { Forward<&RateManagerDeleagate::PopupDidAppearBehaviour>(); }
void OnWillDisappear() { Forward<&RateManagerDeleagate::PopupWillDisappearBehaviour>(); }
void OnDidDisappear() { Forward<&RateManagerDeleagate::PopupDidDisappearBehaviour>(); }
void OnCustomPrompt(qo_callback rate, qo_callback cancel) {
    // The two actions are copied into the event because the prompt is shown later, on the draining
    // side. Either may be null, and calling its wrapper then has no effect.
    CApiRateImplementation::callbackEvents().AddEvent([rate, cancel] {
        if (auto* m = CApiRateImplementation::manager)
            m->ShowRatePopupBehaviour([rate] { if (rate) rate(); }, [cancel] { if (cancel) cancel(); });
    });
}

// A missing module or entry point reads as false, the same answer the inert backend gives.
bool AskBool(const char* name) {
    auto f = QoModule::Instance().Function<qo_bool (*)()>(name);
    return f && f() != 0;
}
void Call(const char* name) {
    if (auto f = QoModule::Instance().Function<void (*)()>(name)) f();
}

}  // namespace

CallbackEvents& CApiRateImplementation::callbackEvents() {
    static CallbackEvents events;
    return events;
}

void CApiRateImplementation::StartWithDelegate(RateManagerDeleagate* delegate) {
    manager = delegate;
    liveImplementation = this;
    // Null detaches: the receiver is already cleared above, and the module is not called.
    if (!delegate) return;
    const RateSettings s = delegate->GetSettings();
    // The desktop module applies the conditions itself, so it is started with them.
    using Start = void (*)(uint32_t, double, uint32_t, double, uint32_t, const char*, const char*, const char*,
                           const char*, qo_callback, qo_callback, qo_callback, qo_callback, qo_prompt_callback,
                           uint32_t);
    // Negative limits are raised to 0 before the cast, which would otherwise wrap: -1 sessions
    // would become a minimum of 4294967295. The text pointers belong to the local settings and end
    // with this call, so the module has to copy whatever it keeps.
    if (auto start = QoModule::Instance().Function<Start>("qo_rate_startWithDelegate"))
        start(static_cast<uint32_t>(std::max(0, s.QuestionLimitPerVersion)), s.MinimumActiveTimePerSession,
              static_cast<uint32_t>(std::max(0, s.MinimumSessionStarts)), s.MinimumDaysInterval,
              static_cast<uint32_t>(std::max(0, s.MinimumPositiveExperiences)), s.Texts.Title().c_str(),
              s.Texts.Message().c_str(), s.Texts.LaterButton().c_str(), s.Texts.OkButton().c_str(), &OnWillAppear,
              &OnDidAppear, &OnWillDisappear, &OnDidDisappear, &OnCustomPrompt, s.ShouldUseIOSNativePopup ? 1u : 0u);
}
bool CApiRateImplementation::CanShowRatePopup() { return AskBool("qo_rate_canShowRatePopup"); }
bool CApiRateImplementation::ShowRatePopup() { return AskBool("qo_rate_showRatePopup"); }
bool CApiRateImplementation::ShowRatePopupWithId(const std::string& identifier) {
    auto f = QoModule::Instance().Function<qo_bool (*)(const char*)>("qo_rate_showRatePopupWithId");
    return f && f(identifier.c_str()) != 0;
}
void CApiRateImplementation::Disable() { Call("qo_rate_disable"); }
void CApiRateImplementation::Enable() { Call("qo_rate_enable"); }
void CApiRateImplementation::ExperienceCompleted() { Call("qo_rate_experienceCompleted"); }
bool CApiRateImplementation::RequestIgnoreAppOnBackgroundOnce() {
    return AskBool("qo_rate_requestIgnoreAppOnBackgroundOnce");
}
void CApiRateImplementation::SetLogsEnabled(bool enabled) {
    if (auto f = QoModule::Instance().Function<void (*)(uint32_t)>("qo_rate_setLogsEnabled")) f(enabled ? 1 : 0);
}
void CApiRateImplementation::Update() { callbackEvents().TryInvokeEvents(); }
void CApiRateImplementation::OnDestroy() {
    if (liveImplementation == this) {
        liveImplementation = nullptr;
        manager = nullptr;
    }
}

// ---- manager ----
void RateManager::Awake() {
    instance = this;
    if (auto* go = gameObject()) go->MarkPersistent();
    isShowingPopup = false;
    if (QoModule::Instance().Available() && gameObject()) {
        implementation = gameObject()->AddComponent<CApiRateImplementation>();
    } else {
        fake_ = std::make_unique<FakeRateImplementation>();
        implementation = fake_.get();
    }
    // The key ends in the version string, for example rate_num_shown_version_1.0, so a new version
    // finds no entry and starts from 0.
    numPopupsShownInCurrentVersion = engine::Prefs::GetInt(Key(), 0);
}

void RateManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    // Without this, events still in the queue would call into a destroyed manager.
    if (CApiRateImplementation::manager == this) CApiRateImplementation::manager = nullptr;
}

void RateManager::Initialize() { implementation->StartWithDelegate(this); }

void RateManager::ShowPopupOnConditions() {
    if (!RateIsEnabled() || !ConditionsAreMet()) return;
    // Asked before showing, because the desktop module refuses once a prompt is up and would
    // answer false afterwards. The flag is a forecast until the appear and disappear notices
    // arrive.
    isShowingPopup = implementation->CanShowRatePopup();
    implementation->ShowRatePopup();  // the service applies its own conditions too
}

void RateManager::ShowPopupOnConditions(const std::string& identifier) {
    if (!RateIsEnabled() || !ConditionsAreMet()) return;
    isShowingPopup = implementation->CanShowRatePopup();
    implementation->ShowRatePopupWithId(identifier);
}

void RateManager::Disable() { implementation->Disable(); }
void RateManager::Enable() { implementation->Enable(); }
void RateManager::ExperienceCompleted() { implementation->ExperienceCompleted(); }
bool RateManager::RequestIgnoreAppOnBackgroundOnce() { return implementation->RequestIgnoreAppOnBackgroundOnce(); }
void RateManager::SetNativeLogsEnabled(bool enabled) { implementation->SetLogsEnabled(enabled); }

void RateManager::PopupWillAppearBehaviour() { isShowingPopup = true; }
void RateManager::PopupDidAppearBehaviour() {
    isShowingPopup = true;
    // Counted when the prompt has appeared, not when it was requested, so refused requests do not
    // add to it. Saving at once keeps the count if the game ends abruptly.
    ++numPopupsShownInCurrentVersion;
    engine::Prefs::SetInt(Key(), numPopupsShownInCurrentVersion);
    engine::Prefs::Save();
    OnPopupShown();
}
void RateManager::PopupWillDisappearBehaviour() {}
void RateManager::PopupDidDisappearBehaviour() {
    isShowingPopup = false;
    OnPopupDismissed();
}
void RateManager::ShowRatePopupBehaviour(Action rate, Action cancel) {
    CustomRatePopupBehaviour(std::move(rate), std::move(cancel));
}

// ---- the game's configurations ----
RateSettings ConfiguredRate::GetSettings() {
    RateSettings s;
    s.WillUseNativePopup = willUseNativePopup;
    s.Texts = RateTexts(title, message, laterButton, okButton);
    s.MinimumActiveTimePerSession = minimumActiveTimePerSession;
    s.QuestionLimitPerVersion = questionLimitPerVersion;
    s.MinimumSessionStarts = minimumSessionStarts;
    s.MinimumDaysInterval = minimumDaysInterval;
    s.MinimumPositiveExperiences = minimumPositiveExperiences;
    s.ShouldUseIOSNativePopup = shouldUseIOSNativePopup;
    return s;
}

void ConfiguredRate::CustomRatePopupBehaviour(Action rate, Action cancel) {
    if (showGamePrompt) showGamePrompt(std::move(rate), std::move(cancel));
    else if (cancel) cancel();  // nobody can draw it: answer so the service is not left waiting
}

void ConfiguredRate::Configure(std::string t, std::string m, std::string later, std::string ok, bool iosNative) {
    // The qualified name matters: a plain Awake() would dispatch to the derived class, which calls
    // Configure again without end.
    RateManager::Awake();
    title = std::move(t);
    message = std::move(m);
    laterButton = std::move(later);
    okButton = std::move(ok);
    shouldUseIOSNativePopup = iosNative;
    // Must come last, since the service fetches its settings through GetSettings during this call
    // and would otherwise receive empty texts.
    Initialize();
}

void HalvernRate::Awake() {
    Configure("Rate Us!", "Thank you for playing Zorvane!\nAre you enjoying the game?", "Not Really", "Yes!", true);
}

void GameRate::Awake() { Configure("rate_descr", "rate_invite", "rate_later", "rate_ok", false); }

}  // namespace services
