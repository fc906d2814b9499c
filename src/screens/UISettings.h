#pragma once
// The settings screen: music, sound, left-handed controls, the continue
// offer, high detail, the tutorial, notifications and, in the countries that
// ask for it, personalised adverts (the consent toggle); links to the
// language screen, the privacy policy and the about screen. Each button flips
// its profile field, shows it on its toggle, plays the switch sound and saves.
// Layout: assets/UI/UISettings.json.
#include <string>

#include "core/Seam.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"
#include "screens/UIToggle.h"

class GameState;

namespace screens {

class UISettings : public UIScreen {
public:
    const char* TypeName() const override { return "UISettings"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    bool OnBack() override;

    UIToggle tutorialToggle, highDetialToggle, saveMeToggle, musicToggle, sfxToggle, leftHandedToggle,
        notificationsToggle, targetedAdsToggle;
    engine::Widget *targetedAdsGroup = nullptr, *highDetialGroup = nullptr;
    engine::Label* versionText = nullptr;

    void ButtonTutorial();
    void ButtonHighDetail();
    void ButtonSaveMe();
    void ButtonMusic();
    void ButtonSfx();
    void ButtonLeftHanded();
    void ButtonNotifications();
    void ButtonTargetedAds();
    void ButtonLanguage();
    void ButtonPrivacy();
    void ButtonOther();
    void ButtonBack();
    // The consent toggle shows the stored consent again; saves.
    void RefreshGDPR();

    // The analytics consent report: action, result, context.
    seams::Hook<void(const std::string&, const std::string&, const std::string&)> sendPrivacyPolicyConsent{
        "UISettings.sendPrivacyPolicyConsent"};

private:
    void Switched(bool on, bool sound = true);
    void Flip(bool GameState::*field, UIToggle& toggle);
};

}  // namespace screens
