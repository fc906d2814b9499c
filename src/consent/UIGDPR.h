#pragma once
// The privacy-consent dialog (UI/UIGDPR.json): a modal panel with agree,
// decline and a link to the privacy policy. It knows the rest of the game only through its Host, so
// the settings screen, the pinata flow and the policy page can be filled in
// by the screens that own them.
#include <string>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widget.h"

namespace consent {

class UIGDPR : public engine::Widget {
public:
    struct Host {
        virtual ~Host() = default;
        virtual void SetConsent(int value) = 0;
        // The settings screen's targeted-ads toggle shows the new value; this
        // also saves the profile.
        virtual void RefreshConsentToggle() = 0;
        // The pinata reward is up (the answer decides its advert flow).
        virtual bool PinataShown() const = 0;
        virtual void OfferDoubleUp() = 0;      // agreed during the pinata reward
        virtual void EndPinataReward() = 0;    // declined: report the run, go to game over
        virtual void OpenPrivacyPolicy() = 0;  // the company's policy page
    };

    UIGDPR();
    const char* TypeName() const override { return "UIGDPR"; }
    // Once, after its layout is read: the three buttons.
    void Bind(engine::LayoutBinder& layout);

    void SetHost(Host* host) { host_ = host; }
    // The analytics context of this showing; "" until first shown.
    const std::string& context() const { return context_; }
    void SetContext(std::string_view context) { context_ = std::string(context); }

    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
    bool IsShown() const { return activeInHierarchy(); }

    // Button handlers. Agree and decline close the dialog; the policy keeps it open.
    void ButtonGDPRAgree();
    void ButtonGDPRDecline();
    void PrivacyPolicy();

    engine::Button& agreeButton() { return *agree_; }
    engine::Button& declineButton() { return *decline_; }
    engine::Button& policyButton() { return *policy_; }

private:
    Host* host_ = nullptr;
    std::string context_;
    engine::Button* agree_ = nullptr;
    engine::Button* decline_ = nullptr;
    engine::Button* policy_ = nullptr;
};

}  // namespace consent
