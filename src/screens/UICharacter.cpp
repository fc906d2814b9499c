/*
 * Feeds the shared item shop with characters: the overrides turn a carousel index into a catalogue
 * record, and that record into an id, price, prefab name or trainee. Without a catalogue these
 * lookups give empty values, a count of zero or an id of -1 instead of failing. Posing turns a
 * model toward the view, sets up its animator and dresses its board. The rename dialog is a modal
 * of its own, whose text is cleaned and checked before it reaches the character in view.
 */
#include "screens/UICharacter.h"

#include "content/Data.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "game/GameState.h"
#include "game/PlayerText.h"
#include "run/GameCharacter.h"

namespace screens {

UICharacter::UICharacter() : UIItemShop({.spacing = 300, .inViewScale = 1.1f, .otherScale = 0.75f}) {}

void UICharacter::Bind(engine::LayoutBinder& layout) {
    UIItemShop::Bind(layout);
    UISetName = layout.Bind("UISetName");
    nameInputField = layout.Bind<engine::InputField>("UISetName/panel/nameInputField");
    OnCommand("ButtonSetName", [this](const std::string&) { ButtonSetName(); });
    OnCommand("ButtonSaveName", [this](const std::string&) { ButtonSaveName(); });
    OnCommand("ButtonCloseName", [this](const std::string&) { UISetName->SetActive(false); });
    UISetName->SetActive(false);
}

// An open rename dialog uses up the back press; only with it closed does back reach the shop's own
// handling.
bool UICharacter::OnBack() {
    if (UISetName->activeSelf()) {
        UISetName->SetActive(false);
        return true;
    }
    return UIItemShop::OnBack();
}

bool UICharacter::OwnModalOpen() const {
    // The pointer test covers a call made before Bind has set the widget.
    return UISetName && UISetName->activeSelf();
}

int UICharacter::Count() const {
    auto* d = Catalogue();
    return d ? static_cast<int>(d->characters.size()) : 0;
}

content::Character* UICharacter::Record(int i) const {
    auto* d = Catalogue();
    return d ? ItemAt(d->characters, i) : nullptr;
}

std::optional<content::Trainee> UICharacter::TraineeAt(int i) const {
    auto* r = Record(i);
    if (!r) return std::nullopt;
    return content::Trainee::Of(*r);
}

int UICharacter::IdAt(int i) const {
    auto* r = Record(i);
    return r ? r->id : -1;
}

int UICharacter::SelectedId() const {
    auto* d = Catalogue();
    return d ? d->selectedCharacterId : -1;
}

// Changes nothing while game data is absent; otherwise the choice is saved at once.
void UICharacter::SetSelectedId(int id) {
    auto* gs = Game();
    if (!gs || !gs->data) return;
    gs->data->selectedCharacterId = id;
    gs->SaveBase();
}

std::string UICharacter::PrefabAt(int i) const {
    auto* r = Record(i);
    return r ? r->prefab_name : std::string();
}

bool UICharacter::Rare(const std::string& iap_id) const {
    return iap_id == content::Data::kStarterCharacter;
}

std::string UICharacter::PriceAt(int i) const {
    auto* r = Record(i);
    return r ? r->price : std::string();
}

std::string UICharacter::TimerTerm(bool hours) const {
    return hours ? "Training 18h 31m 56s" : "Training 31m 56s";
}

void UICharacter::SaveList() {
    if (auto* d = Catalogue()) d->SaveCharacters();
}

float UICharacter::SelectPitch() const {
    return engine::Random::Global().Range(0.95f, 1.05f);
}

void UICharacter::PoseModel(ShopButton& item, int index) {
    auto* d = Catalogue();
    const auto* record = Record(index);
    if (!d || !record || !item.model) return;
    auto* c = MenuModel(record->prefab_name, item.model.get());
    if (!c) return;
    c->transform().setLocalRotation(engine::Quaternion::Euler(0, 160, 0));  // toes toward the view, a little turned
    if (auto* anim = c->GetComponentInChildren<engine::Animator>(true)) {
        anim->SetUnscaledTime(true);  // the menus may run with the game clock stopped
        int layer = content::Data::GetCharacterAnimLayer(record->id);
        // Layer 0 or below leaves the animator's weights as they are; a higher layer is raised to
        // full weight.
        if (layer > 0) anim->SetLayerWeight(layer, 1);
    }
    DressSelectedBoard(*c, *d);  // the skater stands on the selected board
}

// Dresses the models again without posing them anew. The first child of an item's root is taken as
// the model, so items whose root is missing or still empty are skipped.
void UICharacter::DressModels() {
    auto* d = Catalogue();
    if (!d) return;
    for (auto& item : shopItems)
        if (auto* root = item.model.get(); root && root->transform().childCount() > 0)
            DressSelectedBoard(*root->transform().GetChild(0)->gameObject(), *d);
}

void UICharacter::SelectedModel(ShopButton& item) {
    auto* m = item.model.get();
    if (auto* anim = m ? m->GetComponentInChildren<engine::Animator>(true) : nullptr) {
        // Set before the trigger, so the value is already in place when the animator acts on the
        // trigger.
        anim->SetInteger("Random", 0);
        anim->SetTrigger("Selected");
    }
}

void UICharacter::ButtonSetName() {
    nameInputField->SetText("");
    UISetName->SetActive(true);
}

std::string UICharacter::CleanName(std::string_view typed) {
    // Control characters and broken bytes go; UTF-8 text passes.
    const std::string out = game::PlainPlayerText(typed);
    // Trims spaces at both ends and keeps those between words. For "  Ann Lee " the first kept
    // index is 2 and the last is 8, so 8 - 2 + 1 = 7 characters remain. A name of spaces alone
    // becomes empty.
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

void UICharacter::ButtonSaveName() {
    // Closes the dialog before the checks below, so a refused name closes it too and leaves the
    // record alone.
    UISetName->SetActive(false);
    auto* d = Catalogue();
    // The rename goes to the character in view, which need not be the selected one.
    const int i = carousel_.inView();
    std::string name = CleanName(nameInputField->text());
    if (!d || i < 0 || i >= static_cast<int>(d->characters.size()) || name.empty()) return;
    d->characters[static_cast<size_t>(i)].name = name;
    itemNameText->SetText(DisplayName(name));
}

}  // namespace screens
