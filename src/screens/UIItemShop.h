#pragma once
// The shared body of the skater and board screens: a carousel of posed 3D
// models (one item per catalogue entry, made from the layout's "item"
// template), the action buttons of the item in view (select, selected, buy,
// prize machine), the two-skill training panel with costs, countdowns and
// skips, the first-use panel of the free training and the celebration spin.
// The two screens differ in their constants, their records and a few texts;
// each says so through the virtual members.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/Training.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModelView.h"
#include "game/GameUI.h"
#include "screens/ItemCarousel.h"

class GameState;
namespace engine {
class AudioClip;
}

namespace screens {

class UIItemShop : public UIScreen {
public:
    struct SkillSide {
        engine::Label* title = nullptr;
        engine::Image* fill = nullptr;
        engine::Widget* slot = nullptr;
        engine::Label* costText = nullptr;
        engine::Button* buttonStart = nullptr;
        engine::Button* buttonStartFree = nullptr;
        engine::Button* buttonFinishAd = nullptr;
        engine::Button* buttonFinishGems = nullptr;
        engine::Label* trainingText = nullptr;
        engine::Label* gemCostText = nullptr;
    };
    struct ShopButton {
        std::string iap_id;
        engine::Widget* widget = nullptr;
        engine::ModelView* view = nullptr;
        engine::Widget* checkEnabledImage = nullptr;
        engine::Widget* checkDisabledImage = nullptr;
        engine::Widget* upgradeImage = nullptr;
        engine::Widget* rareImage = nullptr;
        engine::ParticleNode* particles = nullptr;
        engine::Ref<engine::GameObject> model;  // the posed model root, far from the run's camera
        float spinLeft = 0;                     // seconds of the celebration spin left
        float pitch = 0;                        // board models' turn about their right axis
    };

    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    void Hide() override;
    bool OnBack() override;
    void Tick(float dt) override;

    // The item in view and the carousel, for the driver.
    const ItemCarousel& carousel() const { return carousel_; }
    const std::vector<ShopButton>& items() const { return shopItems; }
    int selectedItemIndex() const { return carousel_.inView(); }

    // Brings an item into view (a prize dialog's upgrade-now) and keeps it
    // there when the screen opens.
    void ViewItem(int id);
    void ButtonSelect(bool playButtonSfx);
    void ButtonBuy();
    void StartTraining(int skill);
    void FinishTraining();
    // A skip advert was watched (the controller has finished the training it was asked for).
    void SkipAdvertWatched();
    // After a training ended (by the clock or a skip): sound, spin, refresh.
    void TrainingFinished(const content::TrainingCompletion& done);
    // The unlocks changed (a purchase, a prize): marks and buttons again.
    void RefreshUnlocked();
    void SpinItem(const std::string& iap_id);
    void SpinSelectedItem();

    void UpdateItemsInfo();
    void UpdateSkillPanel();
    void SetActionButtons();

    // Made once, at the first opening, after the catalogue exists.
    std::vector<ShopButton> shopItems;
    engine::Widget* itemsSlotsHolder = nullptr;
    engine::Label* itemNameText = nullptr;
    engine::Label* countText = nullptr;
    engine::Button* selectButton = nullptr;
    engine::Button* selectedButton = nullptr;
    engine::Button* buyButton = nullptr;
    engine::Label* priceText = nullptr;
    engine::Button* vendingButton = nullptr;
    engine::Widget* ftuePanel = nullptr;
    engine::Widget* tapAnimation = nullptr;
    SkillSide sides[2];

protected:
    explicit UIItemShop(CarouselStyle style) : carousel_(style) {}

    // The catalogue list as training sees it, and the selection.
    virtual int Count() const = 0;
    virtual std::optional<content::Trainee> TraineeAt(int index) const = 0;
    virtual int IdAt(int index) const = 0;
    virtual int SelectedId() const = 0;
    virtual void SetSelectedId(int id) = 0;
    virtual std::string PrefabAt(int index) const = 0;
    // Locked items: a price in gems, the prize machine, the rare badge.
    virtual bool Buyable(const std::string& iap_id) const = 0;
    virtual bool OffersVending(const std::string& iap_id) const = 0;
    virtual bool Rare(const std::string& iap_id) const = 0;
    virtual std::string PriceAt(int index) const = 0;
    // "Training 18h 31m 56s" / "Upgrading ..." with and without hours.
    virtual std::string TimerTerm(bool hours) const = 0;
    virtual int SkipAdType() const = 0;  // adType FinishTraining or FinishUpgrade
    virtual gameState State() const = 0;
    virtual void SaveList() = 0;  // the catalogue list of this screen's kind
    virtual float SelectPitch() const = 0;
    // The model under an item's root: the skater standing on its board, or the board alone.
    virtual void PoseModel(ShopButton& item, int index) = 0;
    // Board screen: a new item came into view (spin class, location bonus).
    virtual void ItemCameIntoView(int /*index*/) {}
    // Board screen: models turn every frame.
    virtual void TurnModels(float /*dt*/) {}
    virtual void SelectedModel(ShopButton& /*item*/) {}
    // At each opening, before the marks: the skater screen dresses every model's board as the selected one.
    virtual void DressModels() {}
    // A modal panel of the screen's own is open.
    virtual bool OwnModalOpen() const { return false; }

    template <class T>
    static T* ItemAt(std::vector<T>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
    }
    GameState* Game() const;
    content::Data* Catalogue() const;
    void BuildItems();
    void ShowModels(bool on);  // the parked models live only while the screen is up
    void PlaySfx(const std::shared_ptr<const engine::AudioClip>& clip, float pitch);

    ItemCarousel carousel_;
    bool keepSelected_ = false;
    int previousItemIndex_ = -1;
    engine::ModelCamera itemCamera_;  // the template's camera, relative to each model root
};

// The pointer as the carousels read it this frame; blocked when a modal panel is open.
CarouselPointer PointerThisFrame(bool blocked);
// A root for an item's posed model, far below the world where no camera of the
// run looks, and the item's view looking at it as the template's camera does.
engine::GameObject* CarouselModelRoot(const std::string& name, int index, int row);
void LookAt(engine::ModelView& view, engine::GameObject& root, const engine::ModelCamera& templateCamera);
// A model made for a menu from its template under parent: active, its rigid
// bodies kinematic; a skater's own board dressed as the selected board.
engine::GameObject* MenuModel(const std::string& prefab, engine::GameObject* parent);
void DressSelectedBoard(engine::GameObject& skater, const content::Data& data);
// Dialogs of the screen manager are open.
bool DialogOpen();

// The gem amount of a catalogue price ("宝石 5" is 5); the layout shows the gem beside it.
std::string PriceNumber(const std::string& price);
// A catalogue name in the player's language; a name the player typed as it is.
std::string DisplayName(const std::string& name);
// Hours, minutes and seconds parameters of a countdown label.
void SetCountdown(engine::Label& label, const std::string& termWithHours, const std::string& termShort,
                  double secondsLeft);

}  // namespace screens
