/*
 * Animates the prize machine with a few clocks and paints it, and its burst of stars, from filled
 * rectangles. Tick moves the entry, spin and light clocks forward and turns them into a position;
 * DrawSelf is const and only reads the state. The spin does not scroll the reel here: reelOffset
 * is set from outside and drawn as it stands. The machine does not refer to the particle widget;
 * it announces the drop through the playParticles callback, which has to be connected to it.
 */
#include "screens/VendingMachine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/tween/Ease.h"
#include "engine/ui/UiDraw.h"

namespace screens {
namespace {
using engine::Color;
using engine::Rect;
using engine::Vector2;

constexpr float kDropHeight = 720;  // local units above its place when the entry starts
constexpr float kShake = 5;
constexpr float kDropAt = 1.3f;  // seconds into the spin when the prize drops into the tray
constexpr float kReelWindow = 0.3f;  // the part of the reel's height the glass shows (1.5 prizes)

const Color kBody{0.78f, 0.16f, 0.22f, 1};
const Color kBodyDark{0.56f, 0.09f, 0.15f, 1};
const Color kTrim{0.98f, 0.8f, 0.25f, 1};
const Color kGlass{0.1f, 0.16f, 0.3f, 1};
const Color kSlot{0.12f, 0.1f, 0.14f, 1};

// Local y runs up, so the bottom margin moves the origin while the top margin only shortens the
// height. Negative margins grow the rectangle, which is how DrawSelf makes the gold frames around
// the glass and the tray.
Rect Inset(Rect r, float left, float right, float bottom, float top) {
    return {r.x + left, r.y + bottom, r.width - left - right, r.height - bottom - top};
}
}  // namespace

// Moves the machine up at once instead of waiting for the first Tick, so that a draw in between
// does not show it at rest.
void VendingMachine::EnterScene() {
    entering_ = true;
    enterT_ = 0;
    rect.anchoredPosition = {0, kDropHeight};
}

// The state is settled before the callback runs, so a callback that asks entering() gets false.
void VendingMachine::EnterSceneFinished() {
    entering_ = false;
    rect.anchoredPosition = {0, 0};
    if (enterSceneFinished) enterSceneFinished();
}

// Names other than "prize" are ignored; the pointer must not be null. A second trigger during a
// spin restarts the clock and allows another drop.
void VendingMachine::SetTrigger(const char* trigger) {
    if (std::strcmp(trigger, "prize") != 0) return;
    spinning_ = true;
    spinT_ = 0;
    dropped_ = false;
}

// Tick never ends a spin by itself, so the lights stay fast until this is called. The last rattle
// may have left x off centre, hence the reset. Stopping before kDropAt means that no particles
// play for that spin.
void VendingMachine::StopSpin() {
    spinning_ = false;
    rect.anchoredPosition.x = 0;
}

void VendingMachine::Tick(float dt) {
    lights_ += dt * (spinning_ ? 4.0f : 1.0f);
    if (entering_) {
        enterT_ += dt;
        // A long frame can carry the clock past the end of the clip, so t stops at 1, where the
        // bounce has come to rest and the height is 0.
        float t = std::min(1.0f, enterT_ / kEnterSeconds);
        rect.anchoredPosition = {0, kDropHeight * (1 - engine::Easing::OutBounce(t))};
        if (enterT_ >= kEnterSeconds) EnterSceneFinished();
    }
    // Runs after the entry, which writes the whole position with x at 0; in the other order the
    // rattle would be lost while both are active.
    if (spinning_) {
        spinT_ += dt;
        // A rattle that dies down as the reel slows.
        float fade = std::max(0.0f, 1 - spinT_ / 1.5f);
        // The swing is at most 5 units at the start, 2.5 at 0.75 seconds and none from 1.5 seconds
        // on. The drop at 1.3 seconds therefore comes while the cabinet still trembles slightly.
        rect.anchoredPosition.x = kShake * fade * std::sin(spinT_ * 60);
        // A frame seldom lands exactly on kDropAt, so the test is "at or past" it, and dropped_
        // keeps the later frames of the spin from firing again.
        if (!dropped_ && spinT_ >= kDropAt) {
            dropped_ = true;
            if (playParticles) playParticles();
        }
    }
}

// Later fills cover earlier ones, so each frame is painted before the face inside it. Nearly all
// sizes are fractions of the local rectangle and scale with it.
void VendingMachine::DrawSelf(engine::UiDrawContext& ctx) const {
    const Rect r = LocalRect();
    const float w = r.width, h = r.height;
    // Shadow on the floor, the cabinet and its darker side.
    ctx.FillRect({r.x + w * 0.04f, r.y - h * 0.02f, w * 0.96f, h * 0.04f}, {0, 0, 0, 0.35f}, h * 0.02f);
    // The cabinet leaves the top 16% free. The sign begins 20% below the top, so it overlaps the
    // cabinet by 4% of the height and no gap shows.
    Rect body = Inset(r, 0, 0, 0, h * 0.16f);
    ctx.FillRect(body, kBody, w * 0.06f);
    ctx.FillRect({body.xMax() - w * 0.1f, body.y + w * 0.04f, w * 0.06f, body.height - w * 0.08f}, kBodyDark,
                 w * 0.02f);
    // The sign on top with its chasing lights.
    Rect sign{r.x + w * 0.06f, r.yMax() - h * 0.2f, w * 0.88f, h * 0.19f};
    ctx.FillRect(sign, kTrim, w * 0.05f);
    ctx.FillRect(Inset(sign, w * 0.03f, w * 0.03f, w * 0.03f, w * 0.03f), kBodyDark, w * 0.035f);
    constexpr int kLights = 11;
    for (int i = 0; i < kLights; ++i) {
        float x = sign.x + sign.width * (i + 0.5f) / kLights;
        // Every third light is on. Step 0 lights 0, 3, 6 and 9, step 1 lights 2, 5 and 8, so the
        // pattern runs to the left, at 6 steps a second when idle and 24 during a spin.
        bool on = (static_cast<int>(lights_ * 6) + i) % 3 == 0;
        Color c = on ? Color{1, 0.97f, 0.7f, 1} : Color{0.75f, 0.55f, 0.2f, 1};
        float s = w * 0.022f;
        ctx.FillRect({x - s, sign.yMax() - s * 1.2f - s, 2 * s, 2 * s}, c, s);
        ctx.FillRect({x - s, sign.y + s * 0.2f, 2 * s, 2 * s}, c, s);
    }

    // The glass front with the reel behind it.
    Rect glass{body.x + w * 0.08f, body.y + body.height * 0.36f, w * 0.62f, body.height * 0.56f};
    ctx.FillRect(Inset(glass, -w * 0.02f, -w * 0.02f, -w * 0.02f, -w * 0.02f), kTrim, w * 0.04f);
    ctx.FillRect(glass, kGlass, w * 0.03f);
    Rect window = Inset(glass, glass.width * 0.12f, glass.width * 0.12f, glass.height * 0.08f, glass.height * 0.08f);
    // Without a texture lookup the handle stays empty, and piece paints a plain pale fill when
    // there is no id.
    engine::UiTexture reel = ctx.textures ? ctx.textures(kReelSprite) : engine::UiTexture{};
    // The centre of the window shows the prize at the offset: v runs down the
    // reel, wrapping at 1.
    float start = reelOffset + 0.1f - kReelWindow / 2;
    // Brings any offset into 0 to 1, negative ones too. At offset 0 the start is 0 + 0.1 - 0.15 =
    // -0.05, which becomes 0.95.
    start -= std::floor(start);
    // Draws the part v0 to v1 of the reel between two fractions of the window's height, both
    // measured down from its top.
    auto piece = [&](float v0, float v1, float top, float bottom) {
        Rect dst{window.x, window.yMax() - (bottom * window.height), window.width, (bottom - top) * window.height};
        Rect uv{0, 1 - v1, 1, v1 - v0};  // uv y runs up
        if (reel.id)
            ctx.FillRect(dst, Color::white(), 0, reel.id, uv);
        else
            ctx.FillRect(dst, Color{0.97f, 0.95f, 0.9f, 1});
    };
    if (start + kReelWindow <= 1) {
        piece(start, start + kReelWindow, 0, 1);
    } else {
        // The window crosses the reel's end, so it is drawn in two pieces that keep uv within 0 to
        // 1. With start 0.95, first is 0.05 / 0.3, a sixth: the reel's last 0.05 fills the top
        // sixth and 0 to 0.25 the rest.
        float first = (1 - start) / kReelWindow;
        piece(start, 1, 0, first);
        piece(0, start + kReelWindow - 1, first, 1);
    }
    // Shade at the top and bottom of the drum, the pointer line, the glass's shine.
    ctx.FillRect({window.x, window.yMax() - window.height * 0.14f, window.width, window.height * 0.14f},
                 {0, 0, 0, 0.35f});
    ctx.FillRect({window.x, window.y, window.width, window.height * 0.14f}, {0, 0, 0, 0.35f});
    ctx.FillRect({window.x - w * 0.03f, window.center().y - 2, w * 0.03f, 4}, kTrim);
    ctx.FillRect({window.xMax(), window.center().y - 2, w * 0.03f, 4}, kTrim);
    ctx.FillRect({glass.x + glass.width * 0.06f, glass.y + glass.height * 0.55f, glass.width * 0.08f,
                  glass.height * 0.38f},
                 {1, 1, 1, 0.12f}, glass.width * 0.03f);

    // The control panel: the coin slot, the button and the lit return.
    Rect panel{glass.xMax() + w * 0.05f, glass.y, body.xMax() - w * 0.12f - glass.xMax() - w * 0.03f,
               glass.height};
    ctx.FillRect(panel, kBodyDark, w * 0.03f);
    Rect slot{panel.center().x - panel.width * 0.2f, panel.yMax() - panel.height * 0.3f, panel.width * 0.4f,
              panel.height * 0.18f};
    ctx.FillRect(slot, kTrim, w * 0.015f);
    ctx.FillRect({slot.center().x - 2.5f, slot.y + slot.height * 0.15f, 5, slot.height * 0.7f}, kSlot);
    float knob = panel.width * 0.32f;
    // Steady when idle. During a spin lights_ gains 4 a second, so the button changes 16 times a
    // second.
    bool lit = spinning_ ? static_cast<int>(lights_ * 4) % 2 == 0 : true;
    ctx.FillRect({panel.center().x - knob, panel.y + panel.height * 0.3f, 2 * knob, 2 * knob},
                 lit ? Color{0.3f, 0.85f, 0.4f, 1} : Color{0.15f, 0.45f, 0.2f, 1}, knob);

    // The tray the prize drops into.
    Rect tray{body.x + w * 0.12f, body.y + body.height * 0.08f, w * 0.56f, body.height * 0.2f};
    ctx.FillRect(Inset(tray, -w * 0.02f, -w * 0.02f, -w * 0.02f, -w * 0.02f), kTrim, w * 0.04f);
    ctx.FillRect(tray, kSlot, w * 0.03f);
    ctx.FillRect({tray.x, tray.yMax() - tray.height * 0.3f, tray.width, tray.height * 0.3f}, {0, 0, 0, 0.5f},
                 w * 0.03f);
}

void VendingMachine::DumpSelf(Vantor::Core::JsonObject& out) const {
    out.Set("reelOffset", Vantor::Core::JsonValue(static_cast<double>(reelOffset)));
    out.Set("entering", Vantor::Core::JsonValue(entering_));
    out.Set("spinning", Vantor::Core::JsonValue(spinning_));
}

// ---- VendingParticles -------------------------------------------------------

void VendingParticles::PlayParticles() {
    ++plays_;
    const Color colours[] = {{1, 0.85f, 0.25f, 1}, {1, 0.45f, 0.35f, 1}, {0.4f, 0.85f, 1, 1}, {0.6f, 1, 0.5f, 1}};
    // New stars join those still flying, so bursts may overlap.
    for (int i = 0; i < 36; ++i) {
        Part p;
        // Between 20 and 160 degrees each star starts upwards, as y runs up.
        float angle = random_.Range(20.0f, 160.0f) * 3.14159265f / 180;
        float speed = random_.Range(260.0f, 620.0f);
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.life = random_.Range(0.8f, 1.4f);
        p.size = random_.Range(6.0f, 13.0f);
        // DrawSelf uses this as a phase in the size pulse, which keeps the stars out of step.
        p.spin = random_.Range(-6.0f, 6.0f);
        p.color = colours[i % 4];
        parts_.push_back(p);
    }
}

void VendingParticles::Tick(float dt) {
    for (auto& p : parts_) {
        p.age += dt;
        // Gravity pulls the stars back: one thrown straight up at 620 rises about 214 units in 0.7
        // seconds.
        p.vel.y -= 900 * dt;
        p.pos.x += p.vel.x * dt;
        p.pos.y += p.vel.y * dt;
    }
    // Removing spent stars here keeps age below life, so the alpha in DrawSelf stays above 0.
    std::erase_if(parts_, [](const Part& p) { return p.age >= p.life; });
}

void VendingParticles::DrawSelf(engine::UiDrawContext& ctx) const {
    const Vector2 origin = LocalRect().center();
    for (const auto& p : parts_) {
        Color c = p.color;
        c.a = 1 - p.age / p.life;
        // A twinkle: the square turns and its size pulses.
        float s = p.size * (0.75f + 0.25f * std::sin(p.age * 20 + p.spin));
        ctx.FillRect({origin.x + p.pos.x - s / 2, origin.y + p.pos.y - s / 2, s, s}, c, s * 0.3f);
    }
}

}  // namespace screens
