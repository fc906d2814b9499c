/*
 * Presents a won prize as a dialog with texts, buttons and either a picture or a posed 3D model,
 * then acts on the player's choice. The two derived dialogs work out a view from the prize, set
 * their own widgets and hand both to the shared Present, which builds the model if the view asks
 * for one and shows the dialog. Present keeps the prize and the view, and the button handlers read
 * them after the dialog has closed. Closing through the shared path destroys the model and saves
 * before anything else happens.
 */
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

// Null without a game state or while it has no UI, so callers test the result before changing
// state.
GameUI* Manager() {
    auto* gs = GameState::Instance();
    return gs ? gs->gameUI : nullptr;
}

// Kinds not named here fall to the location picture, so the result is never null and can go
// straight to SetSprite.
const char* PictureOf(prizeType type) {
    switch (type) {
        case prizeType::Skateboard:
            return "Textures/UI/prize_board.png";
        case prizeType::Character:
            return "Textures/UI/prize_skater.png";
        case prizeType::Trick:
            return "Textures/UI/prize_trick.png";
        default:
            return "Textures/UI/prize_location.png";
    }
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

// Works with no model present, so Present and CloseAndSave call it without asking. The view's root
// is cleared as well, or it would still point at the destroyed object.
void UIPrizeDialogueBase::DestroyModel() {
    if (auto* m = model_.get())
        if (auto* scene = engine::Scene::Current()) scene->Destroy(m);
    model_.reset();
    modelHolder->SetRoot(nullptr);
}

void UIPrizeDialogueBase::BuildModel() {
    auto* gs = GameState::Instance();
    auto* scene = engine::Scene::Current();
    // Leaving early, here or after a failed instantiation, keeps model_ empty. Present takes that
    // as the sign to show the picture instead.
    if (!gs || !gs->data || !scene) return;
    std::string prefab;
    const bool board = prize_.type == prizeType::Skateboard;
    const content::Trick* trick = prize_.type == prizeType::Trick ? gs->data->GetTrick(prize_.id) : nullptr;
    // A trick is shown by the selected skater holding its pose.
    const content::Character* skater =
        trick ? gs->data->GetCharacter(gs->data->selectedCharacterId) : gs->data->GetCharacter(prize_.id);
    if (board) {
        if (const auto* b = gs->data->GetBoard(prize_.id)) prefab = b->prefab_name;
    } else if (skater) {
        prefab = skater->prefab_name;
    }
    engine::GameObject* m = prefab.empty() ? nullptr : engine::Templates::Instantiate(*scene, "Prefabs/" + prefab);
    if (!m) {
        engine::Log::Write("prize dialog: no model for " + prize_.id);
        return;
    }
    m->SetActive(true);
    std::vector<engine::Rigidbody3D*> bodies;
    m->GetComponentsInChildren(bodies, true);
    // Kinematic bodies are not moved by gravity or forces, so the model stays in the pose and
    // place given below. Inactive children are included in the search.
    for (auto* rb : bodies) rb->SetKinematic(true);
    auto& t = m->transform();
    t.setPosition(kModelPlace);
    engine::ModelCamera& cam = modelHolder->camera;
    if (board) {
        // The deck seen from above at an angle, nose to the right.
        t.setEulerAngles({-30, -310, 90});
        // The camera is placed relative to the model, here at (0, -399.95, -2.2), so moving
        // kModelPlace carries both along.
        cam.position = kModelPlace + engine::Vector3{0, 0.05f, -2.2f};
    } else {
        if (auto* gc = m->GetComponent<GameCharacter>()) {
            gc->SetRimLight(gs->rimLightOn);
            if (auto* carried = gc->board.get(); carried && !trick) carried->SetActive(false);  // a trick holds its board
        }
        if (auto* anim = m->GetComponentInChildren<engine::Animator>(true)) {
            // skater cannot be null here: outside the board branch, a prefab name, and so a model,
            // exists only if a skater was found.
            const int layer = content::Data::GetCharacterAnimLayer(skater->id);
            if (trick) {
                // Frozen in the trick's pose: the transition into it taken, then speed 0.
                anim->SetController("AnimController/TricksAnimatorController");
                if (layer > 0) anim->SetLayerWeight(layer, 1);
                anim->SetInteger("trick", trick->animation_id);
                // Four ticks of 0.25 advance the animator by one second in steps. This must come
                // before the speed is set to 0, after which ticking no longer moves it on.
                for (int step = 0; step < 4; ++step) anim->Tick(0.25f);
                // This one trick is put into a named state directly. It follows the four ticks so
                // that they do not carry it past the chosen starting point.
                if (trick->id == 10) anim->Play("BlendTree", -1, 0.3f);
                anim->SetSpeed(0);
                anim->Tick(0);
            } else if (layer > 0) {
                anim->SetLayerWeight(layer, 1);
            }
        }
        t.setEulerAngles(trick ? engine::Vector3{5, 210, 5} : engine::Vector3{0, 180, 0});  // facing the view
        cam.position = kModelPlace + engine::Vector3{0, 0.95f, -4.4f};
    }
    cam.eulerAngles = {0, 0, 0};
    cam.fieldOfView = 30;
    // Set last, so a non-empty model_ means the pose and camera are complete.
    model_ = m;
    modelHolder->SetRoot(m);
}

void UIPrizeDialogueBase::Present(const content::Prize& prize, const prizes::PrizeDialogView& view) {
    // Presenting again without a close in between would otherwise leave the previous model in the
    // scene.
    DestroyModel();
    prize_ = prize;
    view_ = view;
    // The holder and both kinds of content start hidden, so the branches below only have to turn
    // on what this prize needs, and nothing remains from the last one.
    contentHolder->SetActive(false);
    contentImage->SetActive(false);
    modelHolder->SetActive(false);
    prizeNameText->SetActive(view.showName);
    coinsText->SetActive(view.showCoins);
    // On an error the name is blanked and the content stays hidden, but the buttons further down
    // still follow the view's flags.
    if (view.error) {
        prizeNameText->SetText("");
        prizeTypeText->SetText(std::string(prizes::kHeadlineError));
    } else {
        prizeNameText->SetTerm(view.name);  // a catalogue name, translated where a table has it
        prizeTypeText->SetTerm(view.headlineTerm);
        // Fills the VALUE parameter of the headline term set just above with the word for the
        // prize's kind.
        GameState::SetLocalisedValue(*prizeTypeText, "VALUE", view.typeWord);
        buttonManageText->SetTerm(view.manageLabel);
        if (view.showCoins) coinsText->SetText(std::to_string(view.amount));
        if (view.showModel || view.showImage) contentHolder->SetActive(true);
        // The picture wins if the view asks for both, and no model is built then.
        if (view.showImage) {
            contentImage->SetActive(true);
            contentImage->SetSprite(PictureOf(prize.type));
        } else if (view.showModel) {
            modelHolder->SetActive(true);
            BuildModel();
            if (!model_) {  // no model to show: the kind's mark instead
                modelHolder->SetActive(false);
                contentImage->SetActive(true);
                contentImage->SetSprite(PictureOf(prize.type));
            }
        }
    }
    buttonManage->SetActive(view.showManage);
    buttonUpgradeNow->SetActive(view.showUpgradeNow);
    ShowDialogue();
}

// prize_ and view_ are left as they are, because ButtonManage and ButtonUpgradeNow close first and
// read them afterwards.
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
    // With no state to go to, the dialog has simply closed and the player stays on the screen
    // beneath.
    if (a.next == gameState::None) return;
    // The item to view is handed over before the state changes, so it is already set when the
    // target screen comes up.
    viewItem(a.next, a.viewId);
    if (GameUI* ui = Manager()) ui->ChangeState(a.next);
}

void UIPrizeDialogueBase::ButtonManage() {
    CloseAndSave();
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    // Runs after CloseAndSave, so whatever it changes in the data is not in that save.
    prizes::PrizeAction a = prizes::UseNow(*gs->data, prize_);
    if (a.next == gameState::None) return;
    // A second save for a location or board choice, made before the environment is loaded or the
    // board reset. Other results that lead to a new state are not saved here.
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
    // These widgets are unknown to the shared Present, so they are set before it shows the dialog;
    // otherwise it could appear with the last prize's buttons.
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

// The dialog is closed and saved before the new spin starts, and the spin is asked for only while
// the vending panel is really on show.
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
    // The view carries one amount for both currencies: a prize of 50 with showGems set writes "50"
    // here, while Present uses the same number for coinsText under showCoins.
    if (v.showGems) gemsText->SetText(std::to_string(v.amount));
    Present(prize, v);
    if (gs->gameUI) gs->gameUI->RefreshCurrencies();
}

}  // namespace screens
