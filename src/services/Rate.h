#pragma once
// The rate-us bridge: the manager asks the native rate service to show its
// prompt when the game's and the service's conditions allow it, and counts per
// app version how often it appeared (preference "rate_num_shown_version_" +
// version). The backend is the native module's (CApiRateImplementation) or,
// when the module is absent, the inert FakeRateImplementation. Native
// callbacks reach the manager on the main thread through CallbackEvents.
#include <functional>
#include <memory>
#include <string>

#include "core/Seam.h"
#include "engine/core/Component.h"
#include "services/CallbackEvents.h"

namespace services {

using Action = std::function<void()>;

struct RateTexts {
    RateTexts() = default;
    RateTexts(std::string title, std::string message, std::string laterButton, std::string okButton)
        : title_(std::move(title)), message_(std::move(message)), later_(std::move(laterButton)), ok_(std::move(okButton)) {}
    const std::string& Title() const { return title_; }
    const std::string& Message() const { return message_; }
    const std::string& LaterButton() const { return later_; }
    const std::string& OkButton() const { return ok_; }

private:
    std::string title_, message_, later_, ok_;
};

struct RateSettings {
    bool WillUseNativePopup = true;
    RateTexts Texts;
    float MinimumActiveTimePerSession = 0;
    int QuestionLimitPerVersion = 1;
    int MinimumSessionStarts = 0;
    float MinimumDaysInterval = 0;
    int MinimumPositiveExperiences = 0;
    bool ShouldUseIOSNativePopup = false;
};

class RateManagerDeleagate {
public:
    virtual ~RateManagerDeleagate() = default;
    virtual RateSettings GetSettings() = 0;
    virtual void PopupWillAppearBehaviour() = 0;
    virtual void PopupDidAppearBehaviour() = 0;
    virtual void PopupWillDisappearBehaviour() = 0;
    virtual void PopupDidDisappearBehaviour() = 0;
    virtual void ShowRatePopupBehaviour(Action rate, Action cancel) = 0;
};

class RateImplementation {
public:
    virtual ~RateImplementation() = default;
    virtual void StartWithDelegate(RateManagerDeleagate* delegate) = 0;
    virtual bool CanShowRatePopup() = 0;
    virtual bool ShowRatePopup() = 0;
    virtual bool ShowRatePopupWithId(const std::string& identifier) = 0;
    virtual void Disable() = 0;
    virtual void Enable() = 0;
    virtual void ExperienceCompleted() = 0;
    virtual bool RequestIgnoreAppOnBackgroundOnce() = 0;
    virtual void SetLogsEnabled(bool enabled) = 0;
};

class FakeRateImplementation : public RateImplementation {
public:
    void StartWithDelegate(RateManagerDeleagate*) override {}
    bool CanShowRatePopup() override { return false; }
    bool ShowRatePopup() override { return false; }
    bool ShowRatePopupWithId(const std::string&) override { return false; }
    void Disable() override {}
    void Enable() override {}
    void ExperienceCompleted() override {}
    bool RequestIgnoreAppOnBackgroundOnce() override { return false; }
    void SetLogsEnabled(bool) override {}
};

// Over the native module; its callbacks may come from any thread and are
// drained every frame.
class CApiRateImplementation : public engine::Component, public RateImplementation {
public:
    static CallbackEvents& callbackEvents();
    static RateManagerDeleagate* manager;

    void StartWithDelegate(RateManagerDeleagate* delegate) override;
    bool CanShowRatePopup() override;
    bool ShowRatePopup() override;
    bool ShowRatePopupWithId(const std::string& identifier) override;
    void Disable() override;
    void Enable() override;
    void ExperienceCompleted() override;
    bool RequestIgnoreAppOnBackgroundOnce() override;
    void SetLogsEnabled(bool enabled) override;
    void Update() override;
    void OnDestroy() override;
};

class RateManager : public engine::Component, public RateManagerDeleagate {
public:
    static constexpr const char* keyNumShownInVersion = "rate_num_shown_version_";
    static RateManager* instance;

    int numPopupsShownInCurrentVersion = 0;
    RateImplementation* implementation = nullptr;

    bool IsShowingPopup() const { return isShowingPopup; }
    void Initialize();
    void ShowPopupOnConditions();
    void ShowPopupOnConditions(const std::string& identifier);
    void Disable();
    void Enable();
    void ExperienceCompleted();
    bool RequestIgnoreAppOnBackgroundOnce();
    void SetNativeLogsEnabled(bool enabled);

    // For the game's configuration.
    virtual void CustomRatePopupBehaviour(Action rate, Action cancel) = 0;
    virtual bool RateIsEnabled() { return true; }
    virtual bool ConditionsAreMet() { return true; }
    virtual std::string GetVersionString() = 0;
    virtual void OnPopupShown() {}
    virtual void OnPopupDismissed() {}

    void PopupWillAppearBehaviour() override;
    void PopupDidAppearBehaviour() override;
    void PopupWillDisappearBehaviour() override;
    void PopupDidDisappearBehaviour() override;
    void ShowRatePopupBehaviour(Action rate, Action cancel) override;

    void Awake() override;
    void OnDestroy() override;

protected:
    std::string Key() { return keyNumShownInVersion + GetVersionString(); }
    bool isShowingPopup = false;

private:
    std::unique_ptr<FakeRateImplementation> fake_;
};

// The two configurations of the game; the fields are their settings.
class ConfiguredRate : public RateManager {
public:
    bool willUseNativePopup = true;
    std::string title, message, laterButton, okButton;
    float minimumActiveTimePerSession = 100.0f;
    int questionLimitPerVersion = 1;
    int minimumSessionStarts = 2;
    float minimumDaysInterval = 0.0f;
    int minimumPositiveExperiences = 0;
    bool shouldUseIOSNativePopup = false;

    // The game's own prompt (the desktop has no platform dialog): shows it,
    // and the prompt calls one of the two actions when answered.
    seams::Hook<void(Action rate, Action cancel)> showGamePrompt{"Rate.showGamePrompt"};

    RateSettings GetSettings() override;
    void CustomRatePopupBehaviour(Action rate, Action cancel) override;

protected:
    // The base creation steps, then these settings, then Initialize.
    void Configure(std::string title, std::string message, std::string later, std::string ok, bool iosNative);
};

class HalvernRate : public ConfiguredRate {
public:
    static HalvernRate* Instance() { return dynamic_cast<HalvernRate*>(instance); }
    std::string applicationVersion = "1.0";
    void Awake() override;
    std::string GetVersionString() override { return applicationVersion; }
};

class GameRate : public ConfiguredRate {
public:
    static GameRate* Instance() { return dynamic_cast<GameRate*>(instance); }
    void Awake() override;
    std::string GetVersionString() override { return "versionString"; }
};

}  // namespace services
