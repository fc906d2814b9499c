/*
 * Turns the player's answer about ad consent into calls on the host, a report and the closing of
 * the dialog.
 */
#include "consent/UIGDPR.h"

#include "consent/Consent.h"

namespace consent {
UIGDPR::UIGDPR() {
    name = "UIGDPR";
    Stretch();
    blocksBeneath = true;  // modal: nothing underneath takes the pointer
    SetActive(false);
}

void UIGDPR::Bind(engine::LayoutBinder& layout) {
    policy_ = layout.Bind<engine::Button>("Box/ButtonPrivacyPolicy");
    decline_ = layout.Bind<engine::Button>("Box/ButtonGDPRDecline");
    agree_ = layout.Bind<engine::Button>("Box/ButtonGDPRAgree");
    // The handlers capture this, so the dialog must outlive any click on its buttons.
    agree_->AddClickHandler([this] { ButtonGDPRAgree(); });
    decline_->AddClickHandler([this] { ButtonGDPRDecline(); });
    policy_->AddClickHandler([this] { PrivacyPolicy(); });
}

void UIGDPR::ButtonGDPRAgree() {
    // Without a host the answer is still reported and the dialog still closes, but no consent is
    // stored.
    if (host_) host_->SetConsent(kGiven);
    Report("click", "gave_ad_permission", context_);
    // Closed before the host moves on, so this modal no longer takes the pointer when the pinata
    // flow continues.
    Hide();
    if (!host_) return;
    host_->RefreshConsentToggle();
    if (host_->PinataShown()) host_->OfferDoubleUp();
}

void UIGDPR::ButtonGDPRDecline() {
    if (host_) host_->SetConsent(kDeclined);
    Report("click", "denied_ad_permission", context_);
    Hide();
    if (!host_) return;
    host_->RefreshConsentToggle();
    if (host_->PinataShown()) host_->EndPinataReward();
}

void UIGDPR::PrivacyPolicy() {
    Report("click", "privacy_policy", context_);
    if (host_) host_->OpenPrivacyPolicy();
}

}  // namespace consent
