#include "consent/UIGDPR.h"

#include "consent/Consent.h"
#include "engine/ui/Image.h"

namespace consent {
namespace {
engine::Label& AddText(engine::Widget& parent, std::string name, std::string term, float fontSize) {
    auto& label = parent.Add<engine::Label>(std::move(name));
    label.SetTerm(std::move(term)).SetFontSize(fontSize);
    return label;
}

engine::Button& AddButton(engine::Widget& parent, std::string name, std::string term,
                          engine::Vector2 position, engine::Color color) {
    auto& button = parent.Add<engine::Button>(std::move(name));
    button.SetColor(color);
    button.cornerRadius = 12;
    button.SetSize({220, 64}).SetPosition(position);
    AddText(button, "Text", std::move(term), 26).Stretch();
    return button;
}
}  // namespace

UIGDPR::UIGDPR() {
    name = "UIGDPR";
    Stretch();
    blocksBeneath = true;  // modal: nothing underneath takes the pointer
    SetActive(false);

    auto& shade = Add<engine::Image>("Shade");
    shade.SetColor({0, 0, 0, 0.6f});
    shade.Stretch();

    auto& box = Add<engine::Image>("Box");
    box.SetColor({0.13f, 0.15f, 0.2f, 1});
    box.cornerRadius = 18;
    box.SetSize({560, 420});

    AddText(box, "Title", "Your privacy", 34).SetSize({520, 60}).SetPosition({0, 160});
    AddText(box, "Body",
            "We use your data to show you personalised ads and to improve the game. "
            "Do you agree to our privacy policy and to personalised ads?",
            22)
        .SetSize({500, 170})
        .SetPosition({0, 40});

    policy_ = &AddButton(box, "ButtonPrivacyPolicy", "Privacy Policy", {0, -80}, {0.25f, 0.28f, 0.36f, 1});
    decline_ = &AddButton(box, "ButtonGDPRDecline", "Decline", {-130, -165}, {0.55f, 0.22f, 0.22f, 1});
    agree_ = &AddButton(box, "ButtonGDPRAgree", "Agree", {130, -165}, {0.2f, 0.55f, 0.3f, 1});

    agree_->AddClickHandler([this] { ButtonGDPRAgree(); });
    decline_->AddClickHandler([this] { ButtonGDPRDecline(); });
    policy_->AddClickHandler([this] { PrivacyPolicy(); });
}

void UIGDPR::ButtonGDPRAgree() {
    if (host_) host_->SetConsent(kGiven);
    Report("click", "gave_ad_permission", context_);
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
