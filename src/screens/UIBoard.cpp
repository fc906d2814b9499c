/*
 * Supplies the shared shop screen, UIItemShop, with boards. The index-based getters read the
 * catalogue's board list and fall back to zero, -1 or an empty value when the catalogue or the
 * record is absent. Selecting a board writes its id into the game data and saves it.
 * ItemCameIntoView refreshes the spin and location labels, while TurnModels moves the pitch of the
 * models on by one frame.
 */
#include "screens/UIBoard.h"

#include <cmath>

#include "content/Data.h"
#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/locale/Localization.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "game/GameState.h"

namespace screens {
namespace {
// The two boards sold for gems; every other one comes from the prize machine.
bool SoldForGems(std::string_view iap_id) {
    return iap_id == "zorvane.iap.board26" || iap_id == "zorvane.iap.board29";
}
}  // namespace

UIBoard::UIBoard() : UIItemShop({.spacing = 270, .inViewScale = 1.1f, .otherScale = 0.7f}) {}

void UIBoard::Bind(engine::LayoutBinder& layout) {
    UIItemShop::Bind(layout);
    // ItemCameIntoView uses both labels directly, so Bind has to run before it.
    spinText = layout.Bind<engine::Label>("spinText");
    locationBoostText = layout.Bind<engine::Label>("locationBoostText");
}

int UIBoard::Count() const {
    auto* d = Catalogue();
    return d ? static_cast<int>(d->boards.size()) : 0;
}

content::Board* UIBoard::Record(int i) const {
    auto* d = Catalogue();
    return d ? ItemAt(d->boards, i) : nullptr;
}

std::optional<content::Trainee> UIBoard::TraineeAt(int i) const {
    auto* r = Record(i);
    if (!r) return std::nullopt;
    return content::Trainee::Of(*r);
}

int UIBoard::IdAt(int i) const {
    auto* r = Record(i);
    return r ? r->id : -1;
}

int UIBoard::SelectedId() const {
    auto* d = Catalogue();
    return d ? d->selectedBoardId : -1;
}

void UIBoard::SetSelectedId(int id) {
    auto* gs = Game();
    if (!gs || !gs->data) return;
    gs->data->selectedBoardId = id;
    gs->SaveBase();
}

std::string UIBoard::PrefabAt(int i) const {
    auto* r = Record(i);
    return r ? r->prefab_name : std::string();
}

// The header derives OffersVending and Rare from this answer, so a change to the ids in
// SoldForGems also changes which boards point to the prize machine and which count as rare.
bool UIBoard::Buyable(const std::string& iap_id) const {
    return SoldForGems(iap_id);
}

std::string UIBoard::PriceAt(int i) const {
    auto* r = Record(i);
    return r ? r->price : std::string();
}

std::string UIBoard::TimerTerm(bool hours) const {
    return hours ? "Upgrading 18h 31m 56s" : "Upgrading 31m 56s";
}

void UIBoard::SaveList() {
    if (auto* d = Catalogue()) d->SaveBoards();
}

float UIBoard::SelectPitch() const {
    return engine::Random::Global().Range(0.9f, 1.1f);
}

void UIBoard::PoseModel(ShopButton& item, int index) {
    if (const auto* record = Record(index); record && item.model) MenuModel(record->prefab_name, item.model.get());
}

void UIBoard::ItemCameIntoView(int index) {
    auto* d = Catalogue();
    if (!d || index < 0 || index >= static_cast<int>(d->boards.size())) return;
    const auto& board = d->boards[static_cast<size_t>(index)];
    spinText->SetTerm("Spin: <color=#FFCB00>");
    // The spin string is itself a term, so it is translated before it goes into the outer text.
    spinText->SetParameter("VALUE", engine::Localization::Translate(board.GetSpinString()));
    const std::string* location = board.GetLocationBoostString(*d);
    // A null location means the board has no location bonus, and the label is hidden so that it
    // does not keep the previous board's text.
    locationBoostText->SetActive(location != nullptr);
    if (location) {
        locationBoostText->SetTerm("Stat Boost in: <color=#FFCB00>");
        locationBoostText->SetParameter("VALUE", engine::Localization::Translate(*location));
    }
}

void UIBoard::TurnModels(float dt) {
    const int inView = carousel_.inView();
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        ShopButton& item = shopItems[static_cast<size_t>(i)];
        if (i == inView) {
            item.pitch += kTurnDegreesPerSecond * dt;
        } else {
            // Back toward flat by a tenth of the shortest angle each frame.
            float d = std::remainder(-item.pitch, 360.0f);
            // std::remainder keeps the difference within -180 to 180, so the model goes back the
            // short way: a pitch of 170 gives d = -170 and becomes 153.
            item.pitch += 0.1f * d;
        }
        if (item.spinLeft > 0) {
            float t = 1 - item.spinLeft / kSpinSeconds;
            // The extra turn fades with the square of the time left and runs the same way as the
            // steady turn. At 60 frames a second it adds -30 degrees with the full 1.5 s left and
            // -7.5 with 0.75 s left.
            item.pitch += (1 - t) * (1 - t) * 30 * (-60 * dt);
            item.spinLeft -= dt;
        }
        // Wrapping keeps the angle from growing while a board goes on turning: -181 becomes 179.
        item.pitch = std::remainder(item.pitch, 360.0f);
        if (auto* m = item.model.get())
            if (m->transform().childCount() > 0)
                m->transform().GetChild(0)->setLocalRotation(engine::Quaternion::Euler(item.pitch, 0, 0));
    }
}

}  // namespace screens
