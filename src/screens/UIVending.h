#pragma once
// The prize machine's screen (UI/UIVending.json): the free daily spin, spins
// for coins at the spin price and, short of coins, for one gem through the
// one-gem offer (UISpinWithCash), the reel animation in unscaled time and the
// prize dialog after it. The rules of a spin (payment, prize, award) are
// prizes::VendingSpin; this screen plays the reel between its start and its
// award. Leaving the screen mid-spin finishes the spin at once, so a paid
// spin always shows its prize and the free spin's clock always moves on.
#include <functional>
#include <optional>

#include "core/GameStateEnum.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"
#include "prizes/VendingSpin.h"
#include "screens/VendingMachine.h"

namespace screens {

class UIVending : public UIScreen {
public:
    struct Hooks {
        std::function<void(bool on)> hum;  // the machine's looping hum
    };
    Hooks hooks;

    static constexpr float kReelSeconds = 1.5f;
    static constexpr float kHoldSeconds = 2.2f;
    static constexpr float kReelStart = -3;

    const char* TypeName() const override { return "UIVending"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Button* buttonSpin = nullptr;
    engine::Label* spinPriceText = nullptr;
    engine::Button* buttonFreeSpin = nullptr;
    engine::Label* freeSpinInfoText = nullptr;
    engine::Label* spinningText = nullptr;
    engine::Button* buttonBack = nullptr;
    engine::Button* buttonAd = nullptr;
    engine::Label* adValueText = nullptr;
    VendingMachine* machine = nullptr;
    VendingParticles* particles = nullptr;

    void Show() override;
    void Hide() override;
    bool OnBack() override;
    void Tick(float dt) override;

    void Refresh();
    void UpdateFreeSpinTimer();
    void ButtonSpin(bool free);
    void SpinGold();
    void Spin(bool free, bool gold);
    void ButtonBack();
    void EnterSceneFinished();

    bool spinning() const { return phase_ != Phase::Idle; }
    gameState previousGameState() const { return openedFrom_; }
    // The reel's target for a prize kind (its row on the reel).
    static float ReelTarget(content::prizeType type);
    // The reel's offset t seconds into its 1.5 s: from -3 easing out (cubic) onto the target.
    static float ReelOffsetAt(float target, float t);

    // What the driver's "dump vending" shows.
    struct LastSpin {
        bool any = false;
        prizes::VendingSpin::Award award;
        int coinsCredited = 0;
    };
    const LastSpin& lastSpin() const { return last_; }
    // spinning, price, freeSpinTime, the last prize's type, id and new flag, the coins it credited.
    Vantor::Core::JsonValue Dump();
    prizes::VendingSpin* rules();

private:
    enum class Phase { Idle, Reel, Hold };
    void Handle(prizes::VendingSpin::Request r);
    void BeginReel();
    void Award();  // the award step, the prize dialog and the screen back to idle
    void SetSpinUi(bool spinningNow);

    std::optional<prizes::VendingSpin> spin_;
    Phase phase_ = Phase::Idle;
    float t_ = 0;
    float target_ = 0;
    gameState openedFrom_ = gameState::None;
    LastSpin last_;
};

// The one-gem offer when the coins fall short (UI/UISpinWithCash.json): its
// confirm spins the machine for one gem.
class UISpinWithCash : public UIDialogue {
public:
    const char* TypeName() const override { return "UISpinWithCash"; }
    void Bind(engine::LayoutBinder& layout) override;
};

}  // namespace screens
