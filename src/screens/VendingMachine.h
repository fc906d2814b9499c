#pragma once
// The prize machine as the vending screen draws it: a cabinet with its sign,
// the glass front with the reel behind it, the coin slot and the prize tray.
// It falls into place when the screen opens (its entry clip, 1 second), shakes
// and flashes its lights while a spin runs (the "prize" trigger), and shows
// the reel: a column of the five prize kinds whose vertical scroll the spin
// sets. VendingParticles is the burst of stars the machine throws out when
// the prize drops.
#include <functional>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/Widget.h"

namespace screens {

class VendingMachine : public engine::Widget {
public:
    const char* TypeName() const override { return "VendingMachine"; }

    static constexpr float kEnterSeconds = 1.0f;
    static constexpr const char* kReelSprite = "Textures/UI/reel.png";

    // The end of the entry clip; the screen starts its hum here.
    std::function<void()> enterSceneFinished;
    // The machine's animation reaching the prize drop plays the particles.
    std::function<void()> playParticles;

    // Starts the entry clip ("EnterScene") from the top of the screen.
    void EnterScene();
    void EnterSceneFinished();
    bool entering() const { return entering_; }
    // The spin's animation: the cabinet rattles and the lights chase.
    void SetTrigger(const char* trigger);
    void StopSpin();

    // The reel's texture offset: 0 coins, 0.2 trick, 0.4 location, 0.6 skater, 0.8 board.
    float reelOffset = 0;

    void Tick(float dt) override;
    void DrawSelf(engine::UiDrawContext& ctx) const override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

private:
    bool entering_ = false;
    float enterT_ = 0;
    bool spinning_ = false;
    float spinT_ = 0;
    bool dropped_ = false;
    float lights_ = 0;  // seconds, for the chasing lights
};

class VendingParticles : public engine::Widget {
public:
    const char* TypeName() const override { return "VendingParticles"; }
    // A burst from the tray: stars flying up and out, falling back and fading.
    void PlayParticles();
    bool playing() const { return !parts_.empty(); }
    int playCount() const { return plays_; }

    void Tick(float dt) override;
    void DrawSelf(engine::UiDrawContext& ctx) const override;

private:
    struct Part {
        engine::Vector2 pos, vel;
        float age = 0, life = 1, size = 10, spin = 0;
        engine::Color color;
    };
    std::vector<Part> parts_;
    int plays_ = 0;
    engine::Random random_{0x57A125};  // its own: a burst draws nothing from the game's sources
};

}  // namespace screens
