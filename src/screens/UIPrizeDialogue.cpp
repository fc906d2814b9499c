#include "screens/UIPrizeDialogue.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "run/GameCharacter.h"
#include "screens/UIVending.h"

namespace screens {
namespace {
using content::prizeType;

// Models are posed out of sight of the run's camera; the dialog's view looks at them there.
const engine::Vector3 kModelPlace{0, -400, 0};

GameUI* Manager() {
    auto* gs = GameState::Instance();
    return gs ? gs->gameUI : nullptr;
}

const char* PictureOf(prizeType type) {
    return type == prizeType::Trick ? "Textures/UI/prize_trick.png" : "Textures/UI/prize_location.png";
}
}  // namespace

void UIPrizeDialogueBase::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    prizeNameText = layout.Bind<engine::Label>("dialogue/prizeNameText");
    prizeTypeText = layout.Bind<engine::Label>("dialogue/prizeTypeText");
    buttonManage = layout.Bind<engine::Button>("dialogue/buttons/buttonManage");
    buttonManageText = layout.Bind<engine::Label>("dialogue/buttons/buttonManage/Text");
    buttonUpgradeNow = layout.Bind<engine::Button>("dialogue/buttons/buttonUpgradeNow");
    contentHolder = layout.Bind("dialogue/contentHolder");
    modelHolder = layout.Bind<engine::ModelView>("dialogue/contentHolder/modelHolder");
    contentImage = layout.Bind<engine::Image>("dialogue/contentHolder/contentImage");
    coinsText = layout.Bind<engine::Label>("dialogue/coinsText");
    OnCommand("ButtonManage", [this](const std::string&) { ButtonManage(); });
    OnCommand("ButtonUpgradeNow", [this](const std::string&) { ButtonUpgradeNow(); });
}

void UIPrizeDialogueBase::DestroyModel() {
    if (auto* m = model_.get())
        if (auto* scene = engine::Scene::Current()) scene->Destroy(m);
    model_.reset();
    modelHolder->SetRoot(nullptr);
}

void UIPrizeDialogueBase::BuildModel() {
    auto* gs = GameState::Instance();
    auto* scene = engine::Scene::Current();
    if (!gs || !gs->data || !scene) return;
    std::string prefab;
    const bool board = prize_.type == prizeType::Skateboard;
    if (board) {
        if (const auto* b = gs->data->GetBoard(prize_.id)) prefab = b->prefab_name;
    } else if (const auto* c = gs->data->GetCharacter(prize_.id)) {
        prefab = c->prefab_name;
    }
    engine::GameObject* m = prefab.empty() ? nullptr : engine::Templates::Instantiate(*scene, "Prefabs/" + prefab);
    if (!m) {
        engine::Log::Write("prize dialog: no model for " + prize_.id);
        return;
    }
    m->SetActive(true);
    std::vector<engine::Rigidbody3D*> bodies;
    m->GetComponentsInChildren(bodies, true);
    for (auto* rb : bodies) rb->SetKinematic(true);
    auto& t = m->transform();
    t.setPosition(kModelPlace);
    engine::ModelCamera& cam = modelHolder->camera;
    if (board) {
        // The deck seen from above at an angle, nose to the right.
        t.setEulerAngles({-30, -310, 90});
        cam.position = kModelPlace + engine::Vector3{0, 0.05f, -2.2f};
    } else {
        if (auto* gc = m->GetComponent<GameCharacter>()) {
            gc->SetRimLight(gs->rimLightOn);
            if (auto* carried = gc->board.get()) carried->SetActive(false);
        }
        if (auto* anim = m->GetComponentInChildren<engine::Animator>(true)) {
            int layer = content::Data::GetCharacterAnimLayer(gs->data->GetCharacter(prize_.id)->id);
            if (layer > 0) anim->SetLayerWeight(layer, 1);
        }
        t.setEulerAngles({0, 180, 0});  // facing the view
        cam.position = kModelPlace + engine::Vector3{0, 0.95f, -4.4f};
    }
    cam.eulerAngles = {0, 0, 0};
    cam.fieldOfView = 30;
    model_ = m;
    modelHolder->SetRoot(m);
}

void UIPrizeDialogueBase::Present(const content::Prize& prize, const prizes::PrizeDialogView& view) {
    DestroyModel();
    prize_ = prize;
    view_ = view;
    contentHolder->SetActive(false);
    contentImage->SetActive(false);
    modelHolder->SetActive(false);
    prizeNameText->SetActive(view.showName);
    coinsText->SetActive(view.showCoins);
    if (view.error) {
        prizeNameText->SetText("");
        prizeTypeText->SetText(std::string(prizes::kHeadlineError));
    } else {
        prizeNameText->SetTerm(view.name);  // a catalogue name, translated where a table has it
        prizeTypeText->SetTerm(view.headlineTerm);
        GameState::SetLocalisedValue(*prizeTypeText, "VALUE", view.typeWord);
        buttonManageText->SetTerm(view.manageLabel);
        if (view.showCoins) coinsText->SetText(std::to_string(view.amount));
        if (view.showModel || view.showImage) contentHolder->SetActive(true);
        if (view.showImage) {
            contentImage->SetActive(true);
            contentImage->SetSprite(PictureOf(prize.type));
        } else if (view.showModel) {
            if (prize.type == prizeType::Trick) {
                // A trick shows its mark rather than a pose of the skater.
                contentImage->SetActive(true);
                contentImage->SetSprite(PictureOf(prize.type));
            } else {
                modelHolder->SetActive(true);
                BuildModel();
            }
        }
    }
    buttonManage->SetActive(view.showManage);
    buttonUpgradeNow->SetActive(view.showUpgradeNow);
    ShowDialogue();
}

void UIPrizeDialogueBase::CloseAndSave() {
    DestroyModel();
    Close();
    if (auto* gs = GameState::Instance()) gs->SaveBase();
}

bool UIPrizeDialogueBase::OnBack() {
    CloseAndSave();
    return true;
}

void UIPrizeDialogueBase::ButtonUpgradeNow() {
    CloseAndSave();
    prizes::PrizeAction a = prizes::UpgradeNow(view_);
    if (a.next == gameState::None) return;
    viewItem(a.next, a.viewId);
    if (GameUI* ui = Manager()) ui->ChangeState(a.next);
}

void UIPrizeDialogueBase::ButtonManage() {
    CloseAndSave();
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    prizes::PrizeAction a = prizes::UseNow(*gs->data, prize_);
    if (a.next == gameState::None) return;
    if (a.reloadEnvironment || a.resetBoard) gs->SaveBase();  // the new selection
    if (a.reloadEnvironment) gs->LoadEnvironment();
    if (a.resetBoard)
        if (auto* b = gs->board.get()) b->Reset();
    if (GameUI* ui = Manager()) ui->ChangeState(a.next);
}

// ---- UIPrizeDialogue --------------------------------------------------------

void UIPrizeDialogue::Bind(engine::LayoutBinder& layout) {
    UIPrizeDialogueBase::Bind(layout);
    exraInfoText = layout.Bind<engine::Label>("dialogue/exraInfoText");
    buttonUpgradeNowFTUE = layout.Bind<engine::Button>("dialogue/buttons/buttonUpgradeNowFTUE");
    buttonSpinAgain = layout.Bind<engine::Button>("dialogue/buttons/buttonSpinAgain");
    buttonOK = layout.Bind<engine::Button>("dialogue/buttons/buttonOK");
    syncInfoText = layout.Bind<engine::Label>("dialogue/syncInfoText");
    OnCommand("ButtonOK", [this](const std::string&) { ButtonOK(); });
    OnCommand("ButtonSpinAgain", [this](const std::string&) { ButtonSpinAgain(); });
    // The first-use upgrade button leads to the same place.
    OnCommand("ButtonUpgradeNowFTUE", [this](const std::string&) { ButtonUpgradeNow(); });
}

void UIPrizeDialogue::Show(const prizes::VendingSpin::Award& award) {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    wasFree = award.free;
    prizes::PrizeDialogView v =
        prizes::ShowVendingPrize(*gs->data, gs->wallet, award.prize, award.coinsValue, gs->upgradeTutorialComplete);
    buttonOK->SetActive(v.showOK);
    buttonSpinAgain->SetActive(v.showSpinAgain);
    buttonUpgradeNowFTUE->SetActive(v.showUpgradeNowFTUE);
    syncInfoText->SetActive(false);
    exraInfoText->SetActive(v.showExtraInfo);
    if (v.showExtraInfo) exraInfoText->SetTerm(v.extraInfoTerm);
    Present(award.prize, v);
    if (gs->gameUI) gs->gameUI->RefreshCurrencies();
}

void UIPrizeDialogue::ButtonOK() {
    CloseAndSave();
}

void UIPrizeDialogue::ButtonSpinAgain() {
    CloseAndSave();
    auto* gs = GameState::Instance();
    if (GameUI* ui = gs ? gs->gameUI : nullptr)
        if (auto* vending = ui->panelAs<UIVending>("UIVending"); vending && vending->activeInHierarchy())
            vending->ButtonSpin(false);
}

// ---- UIChallengePrizeDialogue -----------------------------------------------

void UIChallengePrizeDialogue::Bind(engine::LayoutBinder& layout) {
    UIPrizeDialogueBase::Bind(layout);
    gemsText = layout.Bind<engine::Label>("dialogue/gemsText");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonOK", [](const std::string&) {});
    OnCommand("ButtonClose", [this](const std::string&) { CloseAndSave(); });
}

void UIChallengePrizeDialogue::Show(const content::Prize& prize) {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    prizes::PrizeDialogView v = prizes::ShowChallengePrize(*gs->data, gs->wallet, prize);
    gemsText->SetActive(v.showGems);
    if (v.showGems) gemsText->SetText(std::to_string(v.amount));
    Present(prize, v);
    if (gs->gameUI) gs->gameUI->RefreshCurrencies();
}

}  // namespace screens
