/*
 * Shows the player's options as toggles and writes each change back to GameState, which holds the
 * real values; the toggles only mirror them. Show copies the fields to the toggles, and a button
 * then changes its field, updates its toggle and goes through Switched to save and play a sound.
 * Flip does this for plain on/off fields, while options with side effects have their own handlers.
 * Advert consent takes a separate path through RefreshGDPR, because withdrawing it needs a dialog.
 */
#include "screens/UISettings.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/GameState.h"
#include "screens/ButtonSquash.h"
#include "run/SoundManager.h"

namespace screens {
namespace {
GameState* Game() {
    return GameState::Instance();
}
}  // namespace

// Each row holds a group path, a button name and a toggle name. Row 0 binds the button
// panel/musicGroup/ButtonMusic and the toggle below it, musicToggle. The paths must match the
// layout letter for letter, including the spelling highDetial.
void UISettings::Bind(engine::LayoutBinder& layout) {
    const char* rows[][3] = {
        {"panel/musicGroup", "ButtonMusic", "musicToggle"},
        {"panel/sfxGroup", "ButtonSfx", "sfxToggle"},
        {"panel/leftHandedGroup", "ButtonLeftHanded", "leftHandedToggle"},
        {"panel/saveMeGroup", "ButtonSaveMe", "saveMeToggle"},
        {"panel/highDetialGroup", "ButtonHighDetail", "highDetialToggle"},
        {"panel/tutorialGroup", "ButtonTutorial", "tutorialToggle"},
        {"panel/notificationsGroup", "ButtonNotifications", "notificationsToggle"},
        {"panel/targetedAdsGroup", "ButtonTargetedAds", "targetedAdsToggle"},
    };
    // Paired with rows by index, so both lists must keep the same order and length. Swapping two
    // entries in only one of them would make a button show its state on another option's toggle.
    UIToggle* toggles[] = {&musicToggle,      &sfxToggle,       &leftHandedToggle,    &saveMeToggle,
                           &highDetialToggle, &tutorialToggle,  &notificationsToggle, &targetedAdsToggle};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string button = std::string(rows[i][0]) + "/" + rows[i][1];
        layout.Bind<engine::Button>(button);
        *toggles[i] = UIToggle(layout.Bind(button + "/" + rows[i][2]));
    }
    targetedAdsGroup = layout.Bind("panel/targetedAdsGroup");
    highDetialGroup = layout.Bind("panel/highDetialGroup");
    versionText = layout.Bind<engine::Label>("versionText");
    for (const char* b : {"panel/ButtonLanguage", "panel/ButtonPrivacy", "panel/ButtonOther", "ButtonBack"})
        layout.Bind<engine::Button>(b);

    OnCommand("ButtonMusic", [this](const std::string&) { ButtonMusic(); });
    OnCommand("ButtonSfx", [this](const std::string&) { ButtonSfx(); });
    OnCommand("ButtonLeftHanded", [this](const std::string&) { ButtonLeftHanded(); });
    OnCommand("ButtonSaveMe", [this](const std::string&) { ButtonSaveMe(); });
    OnCommand("ButtonHighDetail", [this](const std::string&) { ButtonHighDetail(); });
    OnCommand("ButtonTutorial", [this](const std::string&) { ButtonTutorial(); });
    OnCommand("ButtonNotifications", [this](const std::string&) { ButtonNotifications(); });
    OnCommand("ButtonTargetedAds", [this](const std::string&) { ButtonTargetedAds(); });
    OnCommand("ButtonLanguage", [this](const std::string&) { ButtonLanguage(); });
    OnCommand("ButtonPrivacy", [this](const std::string&) { ButtonPrivacy(); });
    OnCommand("ButtonOther", [this](const std::string&) { ButtonOther(); });
    OnCommand("ButtonBack", [this](const std::string&) { ButtonBack(); });
    ButtonSquash::AttachAll(*this);
}

// Only reads the profile: nothing is saved and no switch sound plays when the screen opens.
void UISettings::Show() {
    GameState* gs = Game();
    if (!gs) return;
    highDetialGroup->SetActive(true);
    // Inverted: the toggle means that the tutorial will run, while the field means that it has
    // been finished.
    tutorialToggle.SetOn(!gs->tutorialComplete);
    highDetialToggle.SetOn(gs->highDetail);
    saveMeToggle.SetOn(gs->saveMeOn);
    musicToggle.SetOn(gs->musicOn);
    sfxToggle.SetOn(gs->soundOn);
    leftHandedToggle.SetOn(gs->leftHanded);
    notificationsToggle.SetOn(gs->notificationsOn);
    // The whole group is hidden outside the countries that IsEUCountry accepts for the stored user
    // country.
    targetedAdsGroup->SetActive(GameState::IsEUCountry(gs->userCountry));
    // Only the value 1 counts as consent; any other stored number shows the toggle as off.
    targetedAdsToggle.SetOn(gs->userConsent == 1);
    versionText->SetText("ver " + engine::Application::version());
}

// The common last step of a change. Callers must have written the new value to GameState first,
// since the save comes at once. Passing false for sound skips only the clip, not the save.
void UISettings::Switched(bool on, bool sound) {
    GameState* gs = Game();
    if (!gs) return;
    gs->SaveBase();
    if (!sound) return;
    if (auto* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(on ? sm->sfx_settingsSwitch_on : sm->sfx_settingsSwitch_off,
                            gs->gameObject()->transform().position(), pitchVariance::None, 1);
}

// Takes a pointer to a bool member, so one body serves several options. With leftHanded false, the
// field becomes true, the toggle turns on and Switched(true) saves and plays the on clip. It suits
// only fields that need nothing else done when they change.
void UISettings::Flip(bool GameState::*field, UIToggle& toggle) {
    GameState* gs = Game();
    if (!gs) return;
    gs->*field = !(gs->*field);
    toggle.SetOn(gs->*field);
    Switched(gs->*field);
}

void UISettings::ButtonTutorial() {
    GameState* gs = Game();
    if (!gs) return;
    // All the tutorial flags follow this one in both directions, so switching the tutorial off
    // also marks the trick, combine and vending tutorials as complete. The count of tries restarts
    // either way.
    gs->tutorialComplete = !gs->tutorialComplete;
    gs->tutorialTries = 0;
    // Turning the tutorial back on starts the trick, combine and vending tutorials again too.
    gs->trickTutorialComplete = gs->tutorialComplete;
    gs->trickCombineTutorialComplete = gs->tutorialComplete;
    gs->vendingTutorialComplete = gs->tutorialComplete;
    // The toggle and the sound use the opposite of the field, as in Show: tutorialComplete
    // becoming false is a switch to on.
    tutorialToggle.SetOn(!gs->tutorialComplete);
    Switched(!gs->tutorialComplete);
}

void UISettings::ButtonHighDetail() {
    GameState* gs = Game();
    if (!gs) return;
    // Shadows and full resolution textures have no toggles of their own here; they are set to the
    // same value so that the three change together.
    gs->highDetail = !gs->highDetail;
    gs->shadowsOn = gs->highDetail;
    gs->fullResolutionTextures = gs->highDetail;
    highDetialToggle.SetOn(gs->highDetail);
    // Saves without a switch sound.
    Switched(gs->highDetail, false);
}

void UISettings::ButtonSaveMe() {
    Flip(&GameState::saveMeOn, saveMeToggle);
}

void UISettings::ButtonMusic() {
    GameState* gs = Game();
    if (!gs) return;
    // The field changes first and the fade follows its new value. This side effect is why music
    // does not use Flip.
    gs->musicOn = !gs->musicOn;
    if (gs->musicOn)
        gs->FadeInMusic();
    else
        gs->FadeOutMusic();
    musicToggle.SetOn(gs->musicOn);
    Switched(gs->musicOn);
}

void UISettings::ButtonSfx() {
    GameState* gs = Game();
    if (!gs) return;
    gs->soundOn = !gs->soundOn;
    sfxToggle.SetOn(gs->soundOn);
    // Switching off stops the first audio source found under the environment, if there is one,
    // because ambience that is already playing would otherwise carry on. The change is then saved
    // silently; switching on plays the clip as confirmation.
    if (!gs->soundOn) {
        if (auto* env = gs->environment.get())
            if (auto* ambience = env->GetComponentInChildren<engine::AudioSource>(true)) ambience->Stop();
        Switched(false, false);
    } else {
        Switched(true);
    }
}

void UISettings::ButtonLeftHanded() {
    Flip(&GameState::leftHanded, leftHandedToggle);
}

void UISettings::ButtonNotifications() {
    Flip(&GameState::notificationsOn, notificationsToggle);
}

void UISettings::ButtonTargetedAds() {
    GameState* gs = Game();
    if (!gs) return;
    // Giving consent takes effect at once, but withdrawing it does not: this branch leaves
    // userConsent at 1 and the toggle on, and only opens the dialog and reports that it was shown.
    if (gs->userConsent == 1) {
        // Consent is taken back in its dialog, where the choice is explained.
        if (gs->gameUI) gs->gameUI->ShowGDPRDialogue("settings_popup");
        sendPrivacyPolicyConsent("impression", "", "settings_popup");
    } else {
        // Must come before RefreshGDPR, which reads this value for the toggle and saves it.
        gs->userConsent = 1;
        sendPrivacyPolicyConsent("click", "gave_ad_permission", "settings");
        RefreshGDPR();
    }
    if (auto* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(sm->sfx_settingsSwitch_on, gs->gameObject()->transform().position(), pitchVariance::None,
                            1);
}

// Does not change the consent itself, so whoever calls it has to store the new value first.
void UISettings::RefreshGDPR() {
    GameState* gs = Game();
    if (!gs) return;
    targetedAdsToggle.SetOn(gs->userConsent == 1);
    gs->SaveBase();
}

void UISettings::ButtonLanguage() {
    if (GameState* gs = Game(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::Language);
}

void UISettings::ButtonPrivacy() {
    if (GameState* gs = Game()) gs->OpenPrivacyPolicy();
}

void UISettings::ButtonOther() {
    if (GameState* gs = Game(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::Other);
}

// Goes to the main menu whichever screen came before.
void UISettings::ButtonBack() {
    if (GameState* gs = Game(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::MainMenu);
}

bool UISettings::OnBack() {
    ButtonBack();
    return true;
}

}  // namespace screens
