/*
 * Runs a carousel shop in which items are viewed, selected, bought and trained, and holds helpers
 * for prices, countdowns and menu models. BuildItems creates one widget and one parked 3D model
 * per catalogue entry; Show wakes the models, and Tick feeds the pointer to the carousel and
 * redraws whatever depends on the item in view. The button handlers act on that item, read again
 * through TraineeAt at each press, and then call the refresh methods, so the widgets follow the
 * item's state. Bind must come first, because it fetches the widgets and the camera that
 * BuildItems uses.
 */
#include "screens/UIItemShop.h"

#include <algorithm>
#include <cmath>

#include "analytics/SkaterTessaly.h"
#include "content/Data.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "game/GameState.h"
#include "game/WalletPurse.h"
#include "engine/assets/Templates.h"
#include "engine/gfx/MeshRenderer.h"
#include "run/Board.h"
#include "run/GameCharacter.h"
#include "run/SoundManager.h"

namespace screens {
namespace {
using engine::Vector2;
using engine::Vector3;

// Accepts null, so panels looked up by name can be passed straight in.
void SetShown(engine::Widget* w, bool on) {
    if (w) w->SetActive(on);
}
}  // namespace

// Returns the last unbroken run of digits: "250 gems" and "gems 250" both give "250". Text with no
// digit comes back unchanged.
std::string PriceNumber(const std::string& price) {
    const auto last = price.find_last_of("0123456789");
    if (last == std::string::npos) return price;
    // Looks backwards from the last digit for the nearest non-digit; the number starts just after
    // it, or at 0 when there is none. For "x250" that is last = 3 and first = 0, so three
    // characters from index 1.
    const auto first = price.find_last_not_of("0123456789", last);
    return price.substr(first == std::string::npos ? 0 : first + 1, last - (first == std::string::npos ? 0 : first + 1) + 1);
}

std::string DisplayName(const std::string& name) {
    std::string out;
    // A name without a translation is shown as it is.
    return engine::Localization::TryTranslate(name, out) ? out : name;
}

void SetCountdown(engine::Label& label, const std::string& withHours, const std::string& shortTerm,
                  double secondsLeft) {
    // Fractions round down and past times count as zero, so the label never shows a negative
    // value: 59.9 gives 59 and -3 gives 0.
    const long long total = std::max(0LL, static_cast<long long>(std::floor(secondsLeft)));
    const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    // The leading unit is written plainly and the later ones with two digits. 125 seconds give "2"
    // and "05" with the short term; 3725 seconds give "1", "02" and "05" with the long one. The
    // test uses the full hour count, so 25 hours still take the long term although the hour shown
    // is 1.
    if (hours < 1) {
        label.SetTerm(shortTerm);
        label.SetParameter("MINUTES", engine::Format("{0}", minutes));
        label.SetParameter("SECONDS", engine::Format("{0:D2}", seconds));
    } else {
        label.SetTerm(withHours);
        // The hour component of the time left, as the days roll into it.
        label.SetParameter("HOURS", engine::Format("{0}", hours % 24));
        label.SetParameter("MINUTES", engine::Format("{0:D2}", minutes));
        label.SetParameter("SECONDS", engine::Format("{0:D2}", seconds));
    }
}

// Gathers the frame's input in one value. A blocked pointer is still filled in; the carousel gets
// the flag along with it.
CarouselPointer PointerThisFrame(bool blocked) {
    CarouselPointer p;
    p.pressed = engine::Input::GetMouseButtonDown(0);
    p.held = engine::Input::GetMouseButton(0);
    p.released = engine::Input::GetMouseButtonUp(0);
    p.position = engine::Input::mousePosition();
    p.screenHeight = static_cast<float>(engine::Screen::height());
    p.screenScale = GameState::screenScale;
    p.blocked = blocked;
    return p;
}

engine::GameObject* MenuModel(const std::string& prefab, engine::GameObject* parent) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    // Null when there is no current scene or the template can't be instantiated, so callers must
    // check.
    auto* m = engine::Templates::Instantiate(*scene, std::string(GameState::prefabsPath) + prefab, parent);
    if (!m) return nullptr;
    m->SetActive(true);
    std::vector<engine::Rigidbody3D*> bodies;
    m->GetComponentsInChildren(bodies, true);
    // Kinematic bodies are not moved by gravity or collisions, so the model stays where the menu
    // puts it.
    for (auto* rb : bodies) rb->SetKinematic(true);
    return m;
}

// Puts the selected board's look on the board the skater already holds. A temporary copy is
// instantiated only to take its mesh and material; the skater's own board object and its transform
// stay. If the scene, catalogue entry or component is missing, the skater is left as it was.
void DressSelectedBoard(engine::GameObject& skater, const content::Data& data) {
    engine::Scene* scene = engine::Scene::Current();
    const auto* board = data.GetBoard(data.selectedBoardId);
    auto* gc = skater.GetComponent<GameCharacter>();
    if (!scene || !board || !gc || !gc->board) return;
    auto* b = engine::Templates::Instantiate(*scene, std::string(GameState::prefabsPath) + board->prefab_name);
    if (!b) return;
    auto* from = b->GetComponentInChildren<engine::MeshRenderer>(true);
    auto* to = gc->board->GetComponentInChildren<engine::MeshRenderer>(true);
    if (from && to) {
        to->mesh = from->mesh;
        to->sharedMaterial = from->sharedMaterial;
    }
    // Outside the check above, so the temporary copy goes even when a renderer was not found.
    scene->Destroy(b);
}

bool DialogOpen() {
    auto* gs = GameState::Instance();
    return gs && gs->gameUI && !gs->gameUI->OpenDialogues().empty();
}

engine::GameObject* CarouselModelRoot(const std::string& name, int index, int row) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    auto* root = scene->CreateObject(name + "Model" + std::to_string(index));
    // Models stand 10 units apart along x, with each row 50 units lower, far below the origin.
    // Index 3 in row 1 lands at (30, -550, 0), so two screens with different rows don't share a
    // spot.
    root->transform().setPosition({10.0f * static_cast<float>(index), -500.0f - 50.0f * static_cast<float>(row), 0});
    return root;
}

void LookAt(engine::ModelView& view, engine::GameObject& root, const engine::ModelCamera& templateCamera) {
    view.camera = templateCamera;
    // The template's position serves as an offset from the root. It is taken from the template
    // each time, not from the view, so repeated calls don't add up.
    view.camera.position = templateCamera.position + root.transform().position();
    view.SetRoot(&root);
}

GameState* UIItemShop::Game() const {
    return GameState::Instance();
}

content::Data* UIItemShop::Catalogue() const {
    auto* gs = Game();
    // A borrowed pointer: GameState keeps ownership. Null until both the game and its data exist.
    return gs && gs->data ? gs->data.get() : nullptr;
}

void UIItemShop::Bind(engine::LayoutBinder& layout) {
    itemsSlotsHolder = layout.Bind("itemsSlotsHolder");
    itemNameText = layout.Bind<engine::Label>("itemNameText");
    countText = layout.Bind<engine::Label>("countText");
    selectButton = layout.Bind<engine::Button>("actions/selectButton");
    selectedButton = layout.Bind<engine::Button>("actions/selectedButton");
    buyButton = layout.Bind<engine::Button>("actions/buyButton");
    priceText = layout.Bind<engine::Label>("actions/buyButton/priceText");
    vendingButton = layout.Bind<engine::Button>("actions/vendingButton");
    ftuePanel = layout.Bind("ftuePanel");
    tapAnimation = layout.Bind("ftuePanel/tapAnimation");
    // Index 0 is the layout's skillA and 1 its skillB. The same index goes to Level in
    // UpdateSkillPanel and to StartTraining, so the order here decides which skill a button
    // trains.
    for (int s = 0; s < 2; ++s) {
        const std::string p = std::string("skillPanel/skill") + (s == 0 ? "A" : "B") + "/";
        SkillSide& side = sides[s];
        side.title = layout.Bind<engine::Label>(p + "title");
        side.fill = layout.Bind<engine::Image>(p + "bar/fill");
        side.slot = layout.Bind(p + "bar/slot");
        side.buttonStart = layout.Bind<engine::Button>(p + "buttonStart");
        side.costText = layout.Bind<engine::Label>(p + "buttonStart/costText");
        side.buttonStartFree = layout.Bind<engine::Button>(p + "buttonStartFree");
        side.buttonFinishAd = layout.Bind<engine::Button>(p + "buttonFinishAd");
        side.buttonFinishGems = layout.Bind<engine::Button>(p + "buttonFinishGems");
        side.gemCostText = layout.Bind<engine::Label>(p + "buttonFinishGems/gemCostText");
        side.trainingText = layout.Bind<engine::Label>(p + "trainingText");
    }
    OnCommand("ButtonSelect", [this](const std::string&) { ButtonSelect(true); });
    OnCommand("ButtonBuy", [this](const std::string&) { ButtonBuy(); });
    // Any argument other than "1" means skill 0.
    OnCommand("StartTraining", [this](const std::string& arg) { StartTraining(arg == "1" ? 1 : 0); });
    OnCommand("FinishTraining", [this](const std::string&) { FinishTraining(); });
    OnCommand("ButtonBack", [this](const std::string&) { OnBack(); });

    // A throwaway copy of the item template, made only to read its model camera. BuildItems aims
    // each item's view with that camera, shifted to the item's own model.
    auto probe = engine::UiSystem::Instance().Instantiate(this, "item");
    auto* view = probe ? probe->Find<engine::ModelView>("model") : nullptr;
    if (!view)
        layout.Problem("template \"item\" should hold a ModelView \"model\"");
    else
        itemCamera_ = view->camera;
}

void UIItemShop::BuildItems() {
    // Safe to call repeatedly: a filled list is kept, and with no catalogue yet nothing is built,
    // so a later call can try again. Both Show and ViewItem rely on this.
    if (!shopItems.empty() || !Catalogue()) return;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        auto made = engine::UiSystem::Instance().Instantiate(this, "item");
        if (!made) return;  // logged by Instantiate
        ShopButton item;
        auto t = TraineeAt(i);
        item.iap_id = t ? t->iap_id : std::string();
        // Taken before the widget is moved into the holder, which owns it from then on; this
        // pointer is only for access.
        item.widget = made.get();
        made->name = "item" + std::to_string(i);
        item.view = made->Find<engine::ModelView>("model");
        item.checkEnabledImage = made->Find("checkEnabledImage");
        item.checkDisabledImage = made->Find("checkDisabledImage");
        item.upgradeImage = made->Find("upgradeImage");
        item.rareImage = made->Find("rareImage");
        item.particles = made->Find<engine::ParticleNode>("particles");
        made->SetPosition({carousel_.style().spacing * static_cast<float>(i), 0});
        itemsSlotsHolder->AddChild(std::move(made));
        // The screen's state serves as the row, which keeps the models of different shop screens
        // apart.
        if (auto* root = CarouselModelRoot(TypeName(), i, static_cast<int>(State()))) {
            // Set before PoseModel, which receives the item.
            item.model = root;
            PoseModel(item, i);
            if (item.view) LookAt(*item.view, *root, itemCamera_);
        }
        shopItems.push_back(std::move(item));
    }
    carousel_.SetCount(n);
    // Opens on the selected item; ViewItem may move the view again afterwards.
    for (int i = 0; i < n; ++i)
        if (IdAt(i) == SelectedId()) carousel_.View(i);
    ShowModels(false);  // built ahead of the screen (a prize's upgrade-now); Show wakes them
}

void UIItemShop::Show() {
    BuildItems();
    ShowModels(true);
    DressModels();
    UpdateItemsInfo();
    // ViewItem sets this flag to open the screen on a particular item. It is cleared below, so it
    // holds for one Show only and the next opens on the selected item again.
    if (!keepSelected_)
        for (int i = 0; i < Count(); ++i)
            if (IdAt(i) == SelectedId()) carousel_.View(i);
    keepSelected_ = false;
    // No index equals -1, so the Tick below treats the current item as newly arrived and calls
    // ItemCameIntoView for it, even if the same item was in view last time.
    previousItemIndex_ = -1;
    Tick(0);
    SetActionButtons();

    // The first free training is shown once, on an item that holds a duplicate.
    auto* gs = Game();
    auto t = TraineeAt(carousel_.inView());
    // Needs an owned item with a spare duplicate and no training under way, because that duplicate
    // is what pays for the free start. While the panel shows, Tick blocks the carousel, so the
    // player stays on this item.
    const bool ftue = gs && !gs->upgradeTutorialComplete && t && t->unlocked && t->duplicates > 0 && !t->trainingOn;
    SetShown(ftuePanel, ftue);
    SetShown(tapAnimation, ftue);
    if (ftue && gs->gameUI) {
        // Hidden so that the tutorial has the screen to itself; StartTraining brings both panels
        // back once the duplicate is spent.
        SetShown(gs->gameUI->panel("UICurrency"), false);
        if (auto* deck = gs->gameUI->panelAs<UIScreen>("UIDeck")) {
            deck->Hide();
            deck->SetActive(false);
        }
    }
}

void UIItemShop::Hide() {
    SetShown(ftuePanel, false);
    // Parked models would otherwise animate and skin every frame of every later run.
    ShowModels(false);
}

void UIItemShop::ShowModels(bool on) {
    // Entries whose model was never made, or is gone, are skipped.
    for (auto& item : shopItems)
        if (auto* m = item.model.get()) m->SetActive(on);
}

bool UIItemShop::OnBack() {
    if (auto* gs = Game(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::MainMenu);
    return true;
}

void UIItemShop::ViewItem(int id) {
    // Can be called before the first Show, so the items are built here if needed. An unknown id
    // changes nothing and leaves the flag unset.
    BuildItems();
    for (int i = 0; i < Count(); ++i)
        if (IdAt(i) == id) {
            carousel_.View(i);
            keepSelected_ = true;
        }
}

void UIItemShop::Tick(float) {
    // The argument is ignored in favour of unscaled time, so the carousel also moves while the
    // game clock is stopped.
    const float dt = engine::Time::unscaledDeltaTime();
    // The tutorial, the screen's own modal and any open dialogue each stop the carousel from
    // taking the pointer.
    const bool blocked = (ftuePanel && ftuePanel->activeSelf()) || OwnModalOpen() || DialogOpen();
    if (carousel_.Update(PointerThisFrame(blocked), dt)) ButtonSelect(true);

    // Layout: the holder carries the offset; the item in view grows.
    itemsSlotsHolder->SetPosition({carousel_.offset(), itemsSlotsHolder->rect.anchoredPosition.y});
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        auto* w = shopItems[static_cast<size_t>(i)].widget;
        // Eases from the widget's present scale, so a change of target half way continues smoothly
        // from there.
        float s = ItemCarousel::EaseScale(w->rect.localScale.x, carousel_.TargetScale(i), dt);
        w->SetScale(Vector3(s, s, 1));
    }
    const int inView = carousel_.inView();
    // The buttons are redone only when another item comes into view; changes to the same item go
    // through RefreshUnlocked.
    if (inView != previousItemIndex_) {
        previousItemIndex_ = inView;
        SetActionButtons();
        ItemCameIntoView(inView);
    }
    TurnModels(dt);
    // Redrawn each frame because the countdown changes with time, and a training that runs out
    // must drop its buttons.
    UpdateSkillPanel();
}

void UIItemShop::SetActionButtons() {
    const int i = carousel_.inView();
    auto t = TraineeAt(i);
    if (!t) return;
    const bool unlocked = t->unlocked;
    // Ownership is tested as well as the id, so a locked item is not shown as selected. Owned
    // items show one of the two select buttons; locked ones may show buying, vending, both or
    // neither.
    const bool selected = unlocked && IdAt(i) == SelectedId();
    SetShown(selectedButton, selected);
    SetShown(selectButton, unlocked && !selected);
    const bool buy = !unlocked && Buyable(t->iap_id);
    SetShown(buyButton, buy);
    // The price is read only when the button is shown.
    if (buy) priceText->SetText(PriceNumber(PriceAt(i)));
    SetShown(vendingButton, !unlocked && OffersVending(t->iap_id));
    itemNameText->SetText(DisplayName(t->name));
}

void UIItemShop::UpdateItemsInfo() {
    int unlocked = 0;
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        ShopButton& item = shopItems[static_cast<size_t>(i)];
        auto t = TraineeAt(i);
        if (!t) continue;
        unlocked += t->unlocked ? 1 : 0;
        const bool selected = t->unlocked && IdAt(i) == SelectedId();
        // Marks an owned item with a duplicate waiting, which would make its next training free.
        // Hidden while it trains, since no start is offered then.
        SetShown(item.upgradeImage, t->unlocked && !t->trainingOn && t->duplicates > 0);
        SetShown(item.rareImage, !t->unlocked && Rare(t->iap_id));
        SetShown(item.checkEnabledImage, selected);
        SetShown(item.checkDisabledImage, t->unlocked && !selected);
    }
    // The total counts every slot built, for example "3/12", including a slot without a trainee.
    countText->SetText(std::to_string(unlocked) + "/" + std::to_string(shopItems.size()));
}

void UIItemShop::UpdateSkillPanel() {
    auto t = TraineeAt(carousel_.inView());
    if (!t) return;
    const engine::DateTime now = engine::WallClock::UtcNow();
    for (int s = 0; s < 2; ++s) {
        SkillSide& side = sides[s];
        const int level = t->Level(s);
        side.fill->SetFillAmount(static_cast<float>(level) / content::kMaxSkillLevel);
        // The slot marks the tenth being worked on. On a bar 200 wide, level 4 puts it at x = 80
        // with a width of 20. The cap at 9 keeps it inside the bar: level 10 gives 180 instead of
        // 200.
        side.slot->SetPosition({std::min(level, 9) * side.fill->Size().x / 10, side.slot->rect.anchoredPosition.y});
        side.slot->SetSize({side.fill->Size().x / 10, side.slot->rect.sizeDelta.y});
        // Everything is hidden first and each branch shows only what it needs, so nothing is left
        // over from the item viewed before.
        SetShown(side.trainingText, false);
        SetShown(side.buttonFinishAd, false);
        SetShown(side.buttonFinishGems, false);
        SetShown(side.buttonStart, false);
        SetShown(side.buttonStartFree, false);
        SetShown(side.slot, false);
        if (t->trainingOn) {
            const double left = t->trainingTime.SecondsSince(now);
            // One training occupies the whole item: the other skill shows its level only, without
            // a start button.
            if (left <= 0 || content::SkillIndex(t->trainedSkill) != s) continue;  // ends on this frame
            SetShown(side.trainingText, true);
            SetCountdown(*side.trainingText, TimerTerm(true), TimerTerm(false), left);
            SetShown(side.slot, true);
            switch (content::SkipOfferFor(level)) {
                case content::SkipOffer::None:
                    break;
                case content::SkipOffer::Advert:
                    SetShown(side.buttonFinishAd, true);
                    break;
                case content::SkipOffer::Gems:
                    SetShown(side.buttonFinishGems, true);
                    side.gemCostText->SetText(std::to_string(content::GetSkipCost(level)));
                    break;
            }
        } else if (t->unlocked && level <= 9) {
            // Offered up to level 9, so a full bar at 10 shows neither slot nor button. Exactly
            // one start button appears: the free one when a duplicate can pay, the priced one
            // otherwise.
            SetShown(side.slot, true);
            side.costText->SetText(std::to_string(content::GetUpgradeCost(level)));
            SetShown(side.buttonStart, t->duplicates <= 0);
            SetShown(side.buttonStartFree, t->duplicates > 0);
        }
    }
}

void UIItemShop::ButtonSelect(bool playButtonSfx) {
    const int i = carousel_.inView();
    auto t = TraineeAt(i);
    if (!t || !t->unlocked) return;
    // The buttons are switched before the check below, so they are right even when the item was
    // already selected; in that case there is no sound, board reset or SelectedModel call.
    SetShown(selectButton, false);
    SetShown(selectedButton, true);
    if (IdAt(i) == SelectedId()) return;
    if (playButtonSfx)
        if (auto* sm = SoundManager::Instance()) PlaySfx(sm->sfx_tapButton, SelectPitch());
    // Must precede UpdateItemsInfo, which compares each item with the selected id to place the
    // check marks.
    SetSelectedId(IdAt(i));
    if (auto* gs = Game())
        if (auto* b = gs->board.get()) b->Reset();
    UpdateItemsInfo();
    SelectedModel(shopItems[static_cast<size_t>(i)]);
}

void UIItemShop::ButtonBuy() {
    auto t = TraineeAt(carousel_.inView());
    auto* gs = Game();
    // An owned item is never bought again: that would only add a duplicate for gems.
    if (!t || !gs || t->unlocked || !Buyable(t->iap_id)) return;
    gs->PurchaseItem(t->iap_id);
    // Reads the item's state again, so the buy button goes only if the item is now unlocked.
    RefreshUnlocked();
}

void UIItemShop::RefreshUnlocked() {
    UpdateItemsInfo();
    SetActionButtons();
    UpdateSkillPanel();
}

void UIItemShop::StartTraining(int skill) {
    auto t = TraineeAt(carousel_.inView());
    auto* gs = Game();
    if (!t || !gs) return;
    // Lets the training code charge the player's wallet through the purse. The outcome comes back
    // as a status: an offer that doesn't stand ends silently, and a lack of coins opens its
    // dialogue. Both return before anything is logged or saved.
    game::WalletPurse purse(gs->wallet);
    auto started = content::StartTraining(*t, skill, purse, engine::WallClock::UtcNow());
    switch (started.status) {
        case content::TrainingStart::Status::NotOffered:
            return;
        case content::TrainingStart::Status::NotEnoughCoins:
            if (gs->gameUI) gs->gameUI->ShowNotEnoughCoinsDialogue();
            return;
        case content::TrainingStart::Status::Started:
            break;
    }
    engine::Log::Write("Training started: " + started.productId);
    if (auto* a = Vantor::Analytics::SkaterTessaly::Instance())
        a->SendVirtualCurrencyPurchase(0, static_cast<float>(started.cost), started.productId,
                                       t->kind == content::Trainee::Kind::Skater ? "training" : "upgrading");
    SaveList();
    // Only a start paid with a duplicate completes the tutorial; one paid with coins leaves it
    // pending. The flag is saved at once with SaveBase, apart from the item list above.
    if (started.paidWithDuplicate && !gs->upgradeTutorialComplete) {
        gs->upgradeTutorialComplete = true;
        gs->SaveBase();
        SetShown(ftuePanel, false);
        if (gs->gameUI) {
            SetShown(gs->gameUI->panel("UICurrency"), true);
            if (auto* deck = gs->gameUI->panelAs<UIScreen>("UIDeck")) {
                // Undoes Show's steps in reverse: it hid the deck and then deactivated it, so here
                // it is activated before it is shown.
                deck->SetActive(true);
                deck->Show();
            }
        }
    }
    if (auto* sm = SoundManager::Instance()) PlaySfx(sm->sfx_upgrade_start, 1);
    RefreshUnlocked();
}

void UIItemShop::FinishTraining() {
    auto t = TraineeAt(carousel_.inView());
    auto* gs = Game();
    if (!t || !gs) return;
    game::WalletPurse purse(gs->wallet);
    // Tries to end the running training early. Only the Finished case saves, reports and
    // celebrates here; the advert case merely starts the advert, and its end is handled elsewhere,
    // with SkipAdvertWatched as this screen's part.
    auto skip = content::SkipTraining(*t, purse);
    switch (skip.status) {
        case content::TrainingSkip::Status::Nothing:
            return;
        case content::TrainingSkip::Status::NotEnoughGems:
            if (gs->gameUI) gs->gameUI->ShowNotEnoughGemsDialogue();
            return;
        case content::TrainingSkip::Status::NeedsAdvert:
            // The controller keeps the ticket: its late reward finishes only this training.
            if (skip.advert) gs->ShowTrainingSkipAd(*skip.advert);
            return;
        case content::TrainingSkip::Status::Finished:
            SaveList();
            if (auto* a = Vantor::Analytics::SkaterTessaly::Instance()) {
                a->SendVirtualCurrencyPurchase(1, static_cast<float>(skip.gems), skip.productId,
                                               t->kind == content::Trainee::Kind::Skater ? "training" : "upgrading");
                if (const auto& c = skip.completion)
                    a->SendUpgrade(c->itemType, c->iap_id, c->skill, c->level, c->cost, true, "gems", skip.gems,
                                   c->duplicates);
            }
            // The completion is optional, so it is checked before use. The notification is sent
            // first, then the effects and the redraw.
            if (skip.completion) {
                if (gs->gameUI) gs->gameUI->ShowTrainingFinishedNotification(skip.completion->term, skip.completion->value);
                TrainingFinished(*skip.completion);
            }
            return;
    }
}

void UIItemShop::SkipAdvertWatched() {
    // The controller finished and announced it; the screen celebrates the item in view.
    if (auto* sm = SoundManager::Instance()) PlaySfx(sm->sfx_upgrade_complete, 1);
    // Uses the item in view because no completion is passed in; TrainingFinished has one and finds
    // the item by its id instead.
    SpinSelectedItem();
    RefreshUnlocked();
}

void UIItemShop::TrainingFinished(const content::TrainingCompletion& done) {
    if (auto* sm = SoundManager::Instance()) PlaySfx(sm->sfx_upgrade_complete, 1);
    // Found by id, so the right item spins even if another one is in view.
    SpinItem(done.iap_id);
    RefreshUnlocked();
}

void UIItemShop::SpinItem(const std::string& iap_id) {
    // Goes through all slots without stopping at the first match. An unknown id does nothing, and
    // setting the time again restarts a spin already under way at the full 1.5.
    for (auto& item : shopItems)
        if (item.iap_id == iap_id) {
            if (item.particles) item.particles->Play();
            item.spinLeft = 1.5f;
            SelectedModel(item);
        }
}

void UIItemShop::SpinSelectedItem() {
    const int i = carousel_.inView();
    // The bounds check covers a list that is still empty.
    if (i >= 0 && i < static_cast<int>(shopItems.size())) SpinItem(shopItems[static_cast<size_t>(i)].iap_id);
}

void UIItemShop::PlaySfx(const std::shared_ptr<const engine::AudioClip>& clip, float pitch) {
    auto* sm = SoundManager::Instance();
    // A missing manager or clip means silence, so callers need not check the clip they pass.
    if (sm && clip) sm->PlayClipAtPoint(clip, Vector3(0, 0, 0), pitch, 1);
}

}  // namespace screens
