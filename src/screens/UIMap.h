#pragma once
// The location picker (UI/UIMap.json): a globe with one marker per location
// under an endless strip of location cards. The strip holds two copies of the
// cards and wraps the selection into the middle region, so it scrolls for
// ever in both directions; the card settled in view turns the globe to its
// marker. A press in the lower half also turns the globe. A card selects its
// location (loading its environment and returning to the menu), buys it for
// gems, or leads to the prize machine. A press that begins while a dialog is
// open moves nothing.
#include <string>
#include <vector>

#include "core/JsonValue.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"
#include "screens/MapGlobe.h"

namespace screens {

class UIMap : public UIScreen {
public:
    static constexpr float kCardSpacing = 400;  // buttonSize.x
    static constexpr float kTapTravel = 20;     // pixels; a press that moved more is no tap

    const char* TypeName() const override { return "UIMap"; }
    void Bind(engine::LayoutBinder& layout) override;

    // One location card: its widgets from the "MapButton" template.
    struct Card {
        engine::Widget* root = nullptr;
        std::string iap_id;
        int location = 0;  // index in the catalogue
        engine::Image* itemImage = nullptr;
        engine::Label *itemNameText = nullptr, *highscoreText = nullptr, *flipsText = nullptr, *vertText = nullptr;
        engine::Button *selectButton = nullptr, *buyButton = nullptr, *vendingButton = nullptr;
        engine::Widget* selectedButton = nullptr;
        engine::Label* priceText = nullptr;
    };

    MapGlobe* planetModel = nullptr;
    engine::Widget* slots = nullptr;
    engine::Widget* mapNavigationHolder = nullptr;
    engine::Label* countText = nullptr;
    std::vector<Card> shopItems;
    std::vector<engine::Image*> navigationItems;

    void Show() override;
    bool OnBack() override;
    void Tick(float dt) override;

    void Init();  // the cards and dots, once the catalogue is loaded
    void ButtonSelect(const std::string& iap_id);
    void ButtonBuy(const std::string& iap_id);
    void ButtonVending();
    void SetSelectedItemIndex(int index);
    void UpdateItems(bool firstRun);
    void UpdateItemsInfo();

    int count() const { return static_cast<int>(shopItems.size() / 2); }
    int selectedItemIndex() const { return selectedItemIndex_; }
    int highlightedItemIndex() const { return highlightedItemIndex_; }
    float offsetX() const { return offsetX_; }
    float lastDragLength() const { return lastDragLength_; }
    // card in view (index and location), offset, globe rotation and its target.
    Vantor::Core::JsonValue Dump() const;

private:
    void Place();
    void WriteCount();
    void TurnGlobeTo(int location);
    void Press(engine::Vector2 pointer);
    void Release();
    void Held(engine::Vector2 pointer, float dt);
    void Free(float dt);

    float offsetX_ = 0, velocity_ = 0;
    engine::Vector2 dragStart_, planetDragStart_;
    bool dragging_ = false, draggingPlanet_ = false, lastDragWasPlanet_ = false;
    bool pressBlocked_ = false;  // began over an open dialog
    float lastDragLength_ = 0;
    float lastDiff_ = 0, currAngle_ = 0, storedYaw_ = 0;
    engine::Quaternion startingPlanetRotation_ = engine::Quaternion::identity();
    engine::Quaternion targetRotation_ = engine::Quaternion::identity();
    int selectedItemIndex_ = 0, previousItemIndex_ = -1;
    int highlightedItemIndex_ = -1, previousHighlightedItemIndex_ = -1;
    float frameDt_ = 0;
    bool held_ = false;
};

}  // namespace screens
