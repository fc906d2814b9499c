/*
 * Runs the location picker: a looping row of cards, and a globe that turns to the location of the
 * card in the middle. Init makes the cards, markers and dots once, and Show places them on the
 * current selection. Each frame Tick passes the pointer to Press, Held and Release, or lets Free
 * coast and snap when nothing is held. The row moves through offsetX_ alone, from which
 * UpdateItems derives the highlighted card, the settled selection, the scales and the dots. The
 * card buttons ignore a click when the pointer travelled too far during the last press.
 */
#include "screens/UIMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "content/Data.h"
#include "engine/core/Format.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/UiStyle.h"
#include "engine/ui/UiSystem.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "run/SoundManager.h"

namespace screens {
namespace {
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

// UpdateItems eases towards these: the first of each pair is for the location in the middle, the
// second for all others.
constexpr float kCardScale = 1.0f, kCardScaleOther = 0.7f;
constexpr float kMarkerScale = 1.5f, kMarkerScaleOther = 0.8f;

GameUI* Manager() {
    auto* gs = GameState::Instance();
    return gs ? gs->gameUI : nullptr;
}

bool DialogOpen() {
    GameUI* ui = Manager();
    return ui && !ui->OpenDialogues().empty();
}

// Moves from towards to by the share rate. The share is capped at 1 so that a long frame lands on
// the target instead of passing it: 6 * 0.25 s = 1.5 counts as 1.
float Ease(float from, float to, float rate) {
    return from + (to - from) * std::min(1.0f, rate);
}

// The gems a location costs, from its price text ("<word> 7").
std::string GemPrice(const std::string& price) {
    // Digits are collected wherever they stand, so a text without one gives an empty result. The
    // cast is needed because isdigit is undefined for negative chars, which the bytes of a
    // non-ASCII word can be.
    std::string digits;
    for (char ch : price)
        if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
    return digits;
}

// Replaces only the turn about the vertical axis; the tilt that TurnGlobeTo gave the globe stays.
void SetYaw(MapGlobe& globe, float yaw) {
    Vector3 e = globe.rotation.eulerAngles();
    globe.rotation = Quaternion::Euler(e.x, yaw, e.z);
}
}  // namespace

void UIMap::Bind(engine::LayoutBinder& layout) {
    engine::Widget* planet = layout.Bind("planet");
    planetModel = &planet->Add<MapGlobe>("planetModel");
    planetModel->Stretch();
    planetModel->SetSiblingIndex(0);
    slots = layout.Bind("slots");
    mapNavigationHolder = layout.Bind("mapNavigationHolder");
    countText = layout.Bind<engine::Label>("countText");
    layout.Bind<engine::Button>("ButtonBack");
    OnCommand("ButtonBack", [](const std::string&) {
        if (GameUI* ui = Manager()) ui->ChangeState(gameState::MainMenu);
    });
}

// Builds the widgets on the first call that finds profile data; later calls stop at the test of
// shopItems. Bind must have run, as slots, planetModel and mapNavigationHolder are used here.
void UIMap::Init() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data || !shopItems.empty()) return;
    auto& ui = engine::UiSystem::Instance();
    const auto& locations = gs->data->locations;
    const int n = static_cast<int>(locations.size());
    // Each location gets two cards, n places apart, so that the row has neighbours on both sides
    // of the middle. With 5 locations, cards 2 and 7 both show location 2.
    shopItems.resize(static_cast<size_t>(2 * n));
    for (int c = 0; c < 2 * n; ++c) {
        auto w = ui.Instantiate(this, "MapButton");
        if (!w) return;
        Card& card = shopItems[static_cast<size_t>(c)];
        card.location = c % n;
        card.iap_id = locations[static_cast<size_t>(card.location)].iap_id;
        card.root = &slots->AddChild(std::move(w));
        card.root->name = "card" + std::to_string(c);
        card.itemImage = card.root->Find<engine::Image>("itemImage");
        card.itemNameText = card.root->Find<engine::Label>("itemNameText");
        card.highscoreText = card.root->Find<engine::Label>("highscoreText");
        card.flipsText = card.root->Find<engine::Label>("flipsText");
        card.vertText = card.root->Find<engine::Label>("vertText");
        card.selectButton = card.root->Find<engine::Button>("selectButton");
        card.selectedButton = card.root->Find("selectedButton");
        card.buyButton = card.root->Find<engine::Button>("buyButton");
        card.priceText = card.root->Find<engine::Label>("buyButton/priceText");
        card.vendingButton = card.root->Find<engine::Button>("vendingButton");
        // The handlers outlive this loop, so they capture their own copy of the id.
        const std::string id = card.iap_id;
        card.selectButton->AddClickHandler([this, id] { ButtonSelect(id); });
        card.buyButton->AddClickHandler([this, id] { ButtonBuy(id); });
        card.vendingButton->AddClickHandler([this] { ButtonVending(); });
    }
    planetModel->markers.clear();
    for (int k = 0; k < n; ++k) {
        MapGlobe::Marker m;
        float lat = 0, lon = 0;
        // A location without a known place gets a longitude by its index: the third of 6 lands at
        // 360 * 2 / 6 = 120 degrees.
        if (!MapGlobe::PlaceOf(locations[static_cast<size_t>(k)].id, lat, lon)) lon = 360.0f * k / n;  // spread out
        m.local = MapGlobe::FromLatLon(lat, lon);
        planetModel->markers.push_back(m);
        // A widget that is not an Image is stored as null, so the dots after it keep their index;
        // UpdateItems skips nulls.
        if (auto dot = ui.Instantiate(this, "MapNavigationImage")) {
            dot->name = "dot" + std::to_string(k);
            navigationItems.push_back(dynamic_cast<engine::Image*>(&mapNavigationHolder->AddChild(std::move(dot))));
        }
    }
}

void UIMap::Show() {
    Init();
    auto* gs = GameState::Instance();
    const int n = count();
    if (!gs || n == 0) return;
    UpdateItemsInfo();
    UpdateItems(true);
    // The first location is used if none matches the selected id.
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (gs->data->locations[static_cast<size_t>(i)].id == gs->data->selectedLocationId) k = i;
    SetSelectedItemIndex(k);
    // Puts the chosen card exactly in the middle: its place is spacing * index + offsetX_, which
    // is now 0. This overwrites the shift SetSelectedItemIndex may just have made.
    offsetX_ = -kCardSpacing * static_cast<float>(selectedItemIndex_);
    velocity_ = 0;
    dragging_ = draggingPlanet_ = lastDragWasPlanet_ = held_ = false;
    lastDragLength_ = 0;
    // No card has index -1, so the next UpdateItems sees a new selection and calls TurnGlobeTo.
    // That sets targetRotation_, which the globe takes over below. The velocity and held_ must be
    // cleared first, or the selection would not settle.
    previousItemIndex_ = -1;
    UpdateItems(true);
    planetModel->rotation = targetRotation_;  // open on the selected location
    WriteCount();
}

void UIMap::WriteCount() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    int unlocked = 0;
    for (const auto& l : gs->data->locations) unlocked += l.unlocked ? 1 : 0;
    countText->SetText(std::to_string(unlocked) + "/" + std::to_string(gs->data->locations.size()));
}

bool UIMap::OnBack() {
    if (GameUI* ui = Manager()) ui->ChangeState(gameState::MainMenu);
    return true;
}

// Keeps the selection in the middle half of the double row by jumping to the location's other
// card. The offset moves by the same n spacings, so nothing shifts on screen. With n = 5, index 2
// becomes 7 and index 8 becomes 3, while 3 to 7 stay as they are.
void UIMap::SetSelectedItemIndex(int index) {
    const int n = count();
    selectedItemIndex_ = index;
    const float extraOffset = kCardSpacing * static_cast<float>(n);
    if (2 * index < n) {
        selectedItemIndex_ += n;
        offsetX_ -= extraOffset;
    } else if (2 * index > 3 * n) {
        selectedItemIndex_ -= n;
        offsetX_ += extraOffset;
    }
}

void UIMap::UpdateItemsInfo() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    for (Card& card : shopItems) {
        const content::Location& l = gs->data->locations[static_cast<size_t>(card.location)];
        const bool selected = l.id == gs->data->selectedLocationId;
        // Exactly one of buy, select and selected shows on a card; the prize machine button joins
        // buy while the location is locked.
        card.buyButton->SetActive(!l.unlocked);
        card.selectButton->SetActive(l.unlocked && !selected);
        card.selectedButton->SetActive(l.unlocked && selected);
        card.vendingButton->SetActive(!l.unlocked);
        if (!l.unlocked) card.priceText->SetText(GemPrice(l.price));
        card.itemNameText->SetTerm(l.name);  // a catalogue name, translated by the term tables
        GameState::SetLocalisedValue(*card.highscoreText, "VALUE", std::to_string(l.highscore));
        GameState::SetLocalisedValue(*card.flipsText, "VALUE", std::to_string(l.flips));
        GameState::SetLocalisedValue(*card.vertText, "VALUE", engine::Format("{0:F1}", l.highestVert));
        card.itemImage->SetColor(l.unlocked ? engine::Color::white() : engine::Color{0.55f, 0.55f, 0.6f, 1});
    }
    // Markers were made in the order of the locations, so index k means the same place in both
    // lists.
    for (size_t k = 0; k < planetModel->markers.size(); ++k) {
        const content::Location& l = gs->data->locations[k];
        planetModel->markers[k].unlocked = l.unlocked;
        planetModel->markers[k].selected = l.id == gs->data->selectedLocationId;
    }
}

// Works out the turn that brings the marker's direction to (0, 0.5, -1): the inverse takes the
// marker to the forward axis, and the other rotation takes that axis to the wanted direction. Only
// the target is set here; Free turns the globe towards it and Show jumps to it.
void UIMap::TurnGlobeTo(int location) {
    if (location < 0 || location >= static_cast<int>(planetModel->markers.size())) return;
    const Vector3 up = Vector3::up();
    Vector3 m = planetModel->markers[static_cast<size_t>(location)].local.normalized();
    targetRotation_ = Quaternion::LookRotation(Vector3(0, 0.5f, -1), up) * Quaternion::Inverse(Quaternion::LookRotation(m, up));
}

void UIMap::Place() {
    for (size_t c = 0; c < shopItems.size(); ++c)
        shopItems[c].root->SetPosition({kCardSpacing * static_cast<float>(c) + offsetX_, 0});
}

// Brings everything in line with offsetX_. With firstRun the scales jump to their targets and the
// highlight sound is left out, as needed when the screen opens.
void UIMap::UpdateItems(bool firstRun) {
    const int n = count();
    if (n == 0) return;
    int highlighted = -1;
    // A card is highlighted when it lies less than half a spacing from the middle. The result
    // stays -1 when the row has been pulled past either end.
    for (int c = 0; c < 2 * n; ++c)
        if (std::fabs(kCardSpacing * static_cast<float>(c) + offsetX_) < kCardSpacing / 2) highlighted = c;
    highlightedItemIndex_ = highlighted;
    if (highlighted != previousHighlightedItemIndex_) {
        if (!firstRun)
            if (auto* sm = SoundManager::Instance())
                sm->PlayClipAtPoint(sm->sfx_world_location_highlight, {}, pitchVariance::None, 1);
        previousHighlightedItemIndex_ = highlighted;
    }
    // The selection follows the highlight only when the row is released and almost still, so the
    // globe does not chase each card that passes. The call can move offsetX_ by n spacings, so
    // Place has to come after it.
    if (highlighted >= 0 && std::fabs(velocity_) < 2 && !held_) {
        SetSelectedItemIndex(highlighted);
        if (selectedItemIndex_ != previousItemIndex_) {
            TurnGlobeTo(selectedItemIndex_ % n);
            previousItemIndex_ = selectedItemIndex_;
        }
    }
    Place();
    // At a frame of 0.02 s the rate is 0.2, so a card growing from 0.7 towards 1.0 reaches 0.76.
    const float rate = firstRun ? 1.0f : 10 * frameDt_;
    // Taken modulo n, so both cards of a location grow together and the result also fits the
    // markers and dots.
    const int lit = highlighted >= 0 ? highlighted % n : -1;
    for (int c = 0; c < 2 * n; ++c) {
        engine::Widget* w = shopItems[static_cast<size_t>(c)].root;
        float s = Ease(w->rect.localScale.x, c % n == lit ? kCardScale : kCardScaleOther, rate);
        w->SetScale(Vector3(s, s, 1));
    }
    const auto& style = engine::UiStyle::Get();
    for (int k = 0; k < n; ++k) {
        auto& m = planetModel->markers[static_cast<size_t>(k)];
        m.scale = Ease(m.scale, k == lit ? kMarkerScale : kMarkerScaleOther, rate);
        if (static_cast<size_t>(k) < navigationItems.size() && navigationItems[static_cast<size_t>(k)])
            navigationItems[static_cast<size_t>(k)]->SetColor(style.Colour(k == lit ? "gold" : "grey"));
    }
}

// Starts a drag and resets the travel that the button handlers check.
void UIMap::Press(Vector2 pointer) {
    // A press that begins over a dialog belongs to the dialog.
    pressBlocked_ = DialogOpen();
    if (pressBlocked_) return;
    dragStart_ = planetDragStart_ = pointer;
    lastDragLength_ = 0;
    held_ = true;
    // A press in this half turns the globe and moves the cards as well; in the other half it moves
    // only the cards. The yaw at the press is the base for the whole drag.
    if (pointer.y < static_cast<float>(engine::Screen::height()) / 2) {
        draggingPlanet_ = true;
        startingPlanetRotation_ = planetModel->rotation;
        currAngle_ = storedYaw_ = planetModel->rotation.eulerAngles().y;
    }
    dragging_ = true;
}

// Ends the drag but keeps velocity_, lastDiff_ and lastDragLength_: Free coasts on the first two,
// and the click handlers read the third.
void UIMap::Release() {
    if (pressBlocked_) {
        pressBlocked_ = false;
        return;
    }
    if (draggingPlanet_) {
        startingPlanetRotation_ = planetModel->rotation;
        storedYaw_ = currAngle_;
        lastDragWasPlanet_ = true;
    } else {
        lastDragWasPlanet_ = false;
    }
    // held_ has to be cleared before UpdateItems, which settles no selection while it is set.
    dragging_ = draggingPlanet_ = held_ = false;
    UpdateItems(false);
}

// Follows the pointer. The globe is measured from the point of the press, the cards from the
// previous frame, which is why only dragStart_ is moved on.
void UIMap::Held(Vector2 pointer, float dt) {
    if (pressBlocked_ || !dragging_ || DialogOpen()) return;
    // Turns pixels into layout units; the lower limit prevents a division by zero.
    const float scale = std::max(0.01f, engine::Screen::screenScale());
    if (draggingPlanet_) {
        // The globe turns 0.3 degrees per unit: 100 pixels at scale 2 are 50 units, so 15 degrees.
        float a = (planetDragStart_ - pointer).x / scale * 0.3f;
        lastDiff_ = a;
        currAngle_ = Ease(currAngle_, storedYaw_ + a, 5 * dt);
        SetYaw(*planetModel, currAngle_);
    }
    Vector2 d = dragStart_ - pointer;
    lastDragLength_ += d.magnitude();
    offsetX_ -= d.x / scale;
    // The last frame's step, positive for a move to the left, becomes the speed Free coasts with.
    // Holding the pointer still brings it to 0.
    velocity_ = d.x / scale;
    dragStart_ = pointer;
    UpdateItems(false);
}

// Moves the row and globe while nothing is held: first they coast, then the row slides to the
// selected card and the globe to its location.
void UIMap::Free(float dt) {
    if (lastDragWasPlanet_ && std::fabs(lastDiff_) > 0.01f) {
        lastDiff_ *= 0.9f;
        if (std::fabs(lastDiff_) < 2) lastDiff_ = 0;
        currAngle_ += lastDiff_ * std::min(1.0f, 5 * dt);
        SetYaw(*planetModel, currAngle_);
    }
    bool snapping = false;
    if (std::fabs(velocity_) > 0.01f) {
        // A speed of 10 gives steps of 8, 6.4, 5.12, 4.1 and 3.28; the next would be 2.62, below
        // 3, and ends the coasting. UpdateItems then picks the card nearest the middle.
        velocity_ *= 0.8f;
        if (std::fabs(velocity_) < 3) velocity_ = 0;
        offsetX_ -= velocity_;
    } else {
        offsetX_ = Ease(offsetX_, -kCardSpacing * static_cast<float>(selectedItemIndex_), 6 * dt);
        // Ends any coasting left in the globe, which would otherwise work against the turn to the
        // target below.
        lastDiff_ = 0;
        snapping = true;
    }
    UpdateItems(false);
    if (snapping && !draggingPlanet_)
        planetModel->rotation = Quaternion::Slerp(planetModel->rotation, targetRotation_, std::min(1.0f, 6 * dt));
}

void UIMap::Tick(float dt) {
    // Kept for UpdateItems, which is also reached from Release, where no dt is passed.
    frameDt_ = dt;
    if (count() == 0) return;
    const Vector2 pointer = engine::Input::mousePosition();
    // The order matters: a new press sets dragStart_ before Held measures from it, so taking hold
    // of a coasting row gives a step of 0 and stops it. After a release, Free already runs in the
    // same frame.
    if (engine::Input::GetMouseButtonDown(0)) Press(pointer);
    if (engine::Input::GetMouseButton(0)) Held(pointer, dt);
    if (engine::Input::GetMouseButtonUp(0)) Release();
    if (!held_) Free(dt);
}

void UIMap::ButtonSelect(const std::string& iap_id) {
    auto* gs = GameState::Instance();
    // Travel beyond kTapTravel means the press was a drag that happened to end on the button.
    if (!gs || !gs->data || lastDragLength_ > kTapTravel) return;
    const content::Location* l = gs->data->GetLocation(iap_id);
    if (!l || !l->unlocked) return;
    // The id is stored first, because UpdateItemsInfo compares each location with it to move the
    // selected marks.
    gs->data->selectedLocationId = l->id;
    UpdateItemsInfo();
    gs->SaveBase();
    gs->LoadEnvironment();
    if (auto* b = gs->board.get()) b->Reset();
    if (GameUI* ui = Manager()) ui->ChangeState(gameState::MainMenu);
}

void UIMap::ButtonBuy(const std::string& iap_id) {
    auto* gs = GameState::Instance();
    if (!gs || lastDragLength_ > kTapTravel) return;
    gs->PurchaseItem(iap_id);
    // The unlocked flags are read again whatever came of the purchase, so a location that is still
    // locked keeps its price and buttons.
    UpdateItemsInfo();
    WriteCount();
}

void UIMap::ButtonVending() {
    if (lastDragLength_ > kTapTravel) return;
    if (GameUI* ui = Manager()) ui->ChangeState(gameState::Vending);
}

// Reports the carousel's and globe's state as JSON; angleToTarget falls to 0 as the globe reaches
// the selected location.
JsonValue UIMap::Dump() const {
    JsonObject o;
    const int n = count();
    o.Set("cards", JsonValue(static_cast<int>(shopItems.size())));
    o.Set("selectedItemIndex", JsonValue(selectedItemIndex_));
    o.Set("highlightedItemIndex", JsonValue(highlightedItemIndex_));
    o.Set("offsetX", JsonValue(static_cast<double>(offsetX_)));
    // Without locations there is no card to report, and the modulo below would divide by zero.
    if (n > 0) {
        const Card& card = shopItems[static_cast<size_t>(selectedItemIndex_ % n)];
        o.Set("cardInView", JsonValue(card.location));
        o.Set("location", JsonValue(card.iap_id));
    }
    const Vector3 e = planetModel->rotation.eulerAngles();
    const Vector3 t = targetRotation_.eulerAngles();
    JsonObject globe;
    globe.Set("x", JsonValue(static_cast<double>(e.x)));
    globe.Set("y", JsonValue(static_cast<double>(e.y)));
    globe.Set("z", JsonValue(static_cast<double>(e.z)));
    globe.Set("angleToTarget", JsonValue(static_cast<double>(Quaternion::Angle(planetModel->rotation, targetRotation_))));
    globe.Set("targetY", JsonValue(static_cast<double>(t.y)));
    o.Set("globe", JsonValue(std::move(globe)));
    o.Set("dragging", JsonValue(dragging_));
    return JsonValue(std::move(o));
}

}  // namespace screens
