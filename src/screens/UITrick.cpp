/*
 * Builds one carousel slot per trick in the catalogue, poses a skater model for each, and keeps
 * the detail labels on the slot in view. Show builds the items before it moves the carousel and
 * refreshes the marks; Hide destroys them again. An item's index in shopItems is also its index in
 * the catalogue's tricks, which is how positions, poses and marks find their trick.
 * selectedTrickId carries the trick in view from SetTrickDetails to the toggle, and to Show at the
 * next opening.
 */
#include "screens/UITrick.h"

#include "content/Data.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Templates.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/locale/Localization.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/ui/UiSystem.h"
#include "game/GameState.h"
#include "run/GameCharacter.h"
#include "run/SoundManager.h"
#include "screens/UIItemShop.h"

namespace screens {
namespace {
void SetShown(engine::Widget* w, bool on) {
    if (w) w->SetActive(on);
}

content::Data* Catalogue() {
    auto* gs = GameState::Instance();
    return gs && gs->data ? gs->data.get() : nullptr;
}

// Gives null without a catalogue or outside its range, so a carousel index can be passed
// unchecked. The pointer goes into the vector and holds only until that vector is resized.
content::Trick* TrickAt(int i) {
    auto* d = Catalogue();
    return d && i >= 0 && i < static_cast<int>(d->tricks.size()) ? &d->tricks[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

// Build reads the spacing back from this style to place the slots, so layout and scrolling share
// one value.
UITrick::UITrick()
    : carousel_({.spacing = 300, .inViewScale = 1.2f, .otherScale = 0.75f, .bandLow = 0.3f, .bandHigh = 0.8f,
                 .taps = false}) {}

void UITrick::Bind(engine::LayoutBinder& layout) {
    itemsSlotsHolder = layout.Bind("itemsSlotsHolder");
    itemNameText = layout.Bind<engine::Label>("itemNameText");
    itemInfoText = layout.Bind<engine::Label>("details/itemInfoText");
    difficultyText = layout.Bind<engine::Label>("details/difficultyText");
    pointsText = layout.Bind<engine::Label>("details/pointsText");
    activateTrickToggle = layout.Bind<engine::Toggle>("activateTrickToggle");
    vendingButton = layout.Bind<engine::Button>("vendingButton");
    countText = layout.Bind<engine::Label>("countText");
    OnCommand("ActivateTrickToggle", [this](const std::string&) { ActivateTrickToggle(); });
    OnCommand("ButtonHelpPoints", [this](const std::string&) { ButtonHelpPoints(); });
    OnCommand("ButtonBack", [this](const std::string&) { OnBack(); });
    // This button is made only to read its ModelView's camera, which later frames the models in
    // Build; it is never added to the screen.
    auto probe = engine::UiSystem::Instance().Instantiate(this, "TrickButton");
    auto* view = probe ? probe->Find<engine::ModelView>("model") : nullptr;
    if (!view)
        layout.Problem("template \"TrickButton\" should hold a ModelView \"model\"");
    else
        itemCamera_ = view->camera;
}

// The models belong to the scene and the widgets to the slots holder, so clearing shopItems alone
// would free neither. All three are emptied together, which leaves no item pointing at a destroyed
// widget.
void UITrick::DestroyItems() {
    engine::Scene* scene = engine::Scene::Current();
    for (auto& item : shopItems)
        if (scene && item.model) scene->Destroy(item.model.get());
    shopItems.clear();
    itemsSlotsHolder->DestroyChildren();
}

void UITrick::Build() {
    DestroyItems();
    auto* d = Catalogue();
    if (!d) return;
    for (int i = 0; i < static_cast<int>(d->tricks.size()); ++i) {
        auto made = engine::UiSystem::Instance().Instantiate(this, "TrickButton");
        if (!made) return;  // logged by Instantiate
        made->name = "item" + std::to_string(i);
        TrickButton item;
        item.iap_id = d->tricks[static_cast<size_t>(i)].iap_id;
        // The plain pointers are taken before made is moved into the holder; the widget itself
        // stays where it is.
        item.widget = made.get();
        item.checkEnabledImage = made->Find("checkEnabledImage");
        item.checkDisabledImage = made->Find("checkDisabledImage");
        // With a spacing of 300, item 2 sits at x = 600.
        made->SetPosition({carousel_.style().spacing * static_cast<float>(i), 0});
        auto* view = made->Find<engine::ModelView>("model");
        itemsSlotsHolder->AddChild(std::move(made));
        if (auto* root = CarouselModelRoot("UITrick", i, static_cast<int>(gameState::Trick))) {
            item.model = root;
            PoseModel(item, i);
            if (view) LookAt(*view, *root, itemCamera_);
        }
        // A slot without a model root is added all the same, so the indices stay in step with the
        // catalogue.
        shopItems.push_back(std::move(item));
    }
    carousel_.SetCount(static_cast<int>(shopItems.size()));
}

void UITrick::PoseModel(TrickButton& item, int index) {
    engine::Scene* scene = engine::Scene::Current();
    auto* d = Catalogue();
    const auto* skater = d ? d->GetCharacter(d->selectedCharacterId) : nullptr;
    const auto* trick = TrickAt(index);
    if (!scene || !skater || !trick) return;
    auto* c = MenuModel(skater->prefab_name, item.model.get());
    if (!c) return;
    c->transform().setLocalRotation(engine::Quaternion::Euler(5, -150, trick->id == 11 ? 30 : trick->id == 3 ? -5 : 5));
    DressSelectedBoard(*c, *d);
    // Frozen in the trick's pose: the transition into it taken, then speed 0.
    if (auto* anim = c->GetComponentInChildren<engine::Animator>(true)) {
        anim->SetController("AnimController/TricksAnimatorController");
        const int layer = content::Data::GetCharacterAnimLayer(skater->id);
        if (layer > 0) anim->SetLayerWeight(layer, 1);
        anim->SetInteger("trick", trick->animation_id);
        // Four steps of 0.25 advance the animator by one second. They must come before
        // SetSpeed(0), which would keep them from moving the pose.
        for (int step = 0; step < 4; ++step) anim->Tick(0.25f);
        if (trick->id == 10) anim->Play("BlendTree", -1, 0.3f);
        anim->SetSpeed(0);
        anim->Tick(0);
    }
}

void UITrick::Show() {
    Build();
    // selectedTrickId outlives the items, so the screen reopens on the trick last in view.
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i)
        if (auto* t = TrickAt(i); t && t->id == selectedTrickId) carousel_.View(i);
    // No item has index -1, so the Tick(0) below fills in the details even when the same slot is
    // in view as before.
    previousItemIndex_ = -1;
    UpdateTrickInfos();
    Tick(0);
}

void UITrick::Hide() {
    // The poses are made again at the next opening, with the skater and board chosen by then.
    DestroyItems();
}

bool UITrick::OnBack() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::MainMenu);
    return true;
}

// Uses unscaled time instead of its parameter, so the carousel moves at the same pace whatever the
// time scale. Update comes first because the offset, the target scales and the index in view are
// all read from its result.
void UITrick::Tick(float) {
    const float dt = engine::Time::unscaledDeltaTime();
    carousel_.Update(PointerThisFrame(DialogOpen()), dt);
    itemsSlotsHolder->SetPosition({carousel_.offset(), itemsSlotsHolder->rect.anchoredPosition.y});
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        auto* w = shopItems[static_cast<size_t>(i)].widget;
        // The easing starts from the widget's current scale, so the widget itself holds the state
        // of the animation.
        float s = ItemCarousel::EaseScale(w->rect.localScale.x, carousel_.TargetScale(i), dt);
        w->SetScale(engine::Vector3(s, s, 1));
    }
    const int inView = carousel_.inView();
    if (inView != previousItemIndex_) {
        previousItemIndex_ = inView;
        SetTrickDetails(inView);
    }
}

void UITrick::SetTrickDetails(int index) {
    const content::Trick* t = TrickAt(index);
    if (!t) return;
    // ActivateTrickToggle acts on this id, so the switch changes the trick whose details are
    // shown.
    selectedTrickId = t->id;
    itemNameText->SetText(DisplayName(t->name));
    // The basic trick cannot be switched off; a locked one leads to the prize machine.
    SetShown(activateTrickToggle, t->id >= 1 && t->unlocked);
    SetShown(vendingButton, t->id >= 1 && !t->unlocked);
    activateTrickToggle->SetIsOn(t->activated, false);
    itemInfoText->SetTerm(t->GetTypeString() + " Trick");
    // The term holds the placeholder VALUE, filled in by SetParameter. The difficulty is a word
    // and is translated first; the points go in as digits.
    difficultyText->SetTerm("Difficulty VALUE");
    difficultyText->SetParameter("VALUE", engine::Localization::Translate(t->GetDifficultyString()));
    pointsText->SetTerm("Points VALUE");
    pointsText->SetParameter("VALUE", std::to_string(t->points));
}

// The trick's activated flag is the state, and the toggle and marks are redrawn from it. Locked
// tricks and ids below 1 are refused here too, not only by hiding the toggle.
void UITrick::ActivateTrickToggle() {
    auto* d = Catalogue();
    content::Trick* t = d ? d->GetTrick(selectedTrickId) : nullptr;
    if (!t || !t->unlocked || t->id < 1) return;
    t->activated = !t->activated;
    activateTrickToggle->SetIsOn(t->activated, false);
    if (auto* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(t->activated ? sm->sfx_settingsSwitch_on : sm->sfx_settingsSwitch_off,
                            engine::Vector3(0, 0, 0), pitchVariance::None, 1);
    UpdateTrickInfos();
}

void UITrick::ButtonHelpPoints() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ShowHelpPointsDialogue();
}

// A locked trick shows neither mark. The count compares unlocked tricks with built slots: 3
// unlocked among 8 reads "3/8".
void UITrick::UpdateTrickInfos() {
    int unlocked = 0;
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        const content::Trick* t = TrickAt(i);
        if (!t) continue;
        unlocked += t->unlocked ? 1 : 0;
        SetShown(shopItems[static_cast<size_t>(i)].checkEnabledImage, t->unlocked && t->activated);
        SetShown(shopItems[static_cast<size_t>(i)].checkDisabledImage, t->unlocked && !t->activated);
    }
    countText->SetText(std::to_string(unlocked) + "/" + std::to_string(shopItems.size()));
}

}  // namespace screens
