#pragma once
// The ribbon trail behind the board. Sections are only laid while the board is
// over the ramp surface, so the trail stops growing high in the air and fades
// away within `time`; while the skater waits or after a crash it only shrinks.
// The sections and the strip live in the RibbonRenderer on the same object
// (added at creation when missing), which also draws it.
#include <cstdint>
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/gfx/RibbonRenderer.h"

class Board;

class MyTrailRenderer : public engine::Component {
public:
    float height = 0.2f;  // ribbon width
    float time = 1;       // seconds a section lives
    bool alwaysUp = false;
    float minDistance = 0.1f;
    engine::Color startColor = engine::Color::white();
    engine::Color endColor = engine::Color::white().WithAlpha(0);
    // Whose state and masks decide where the trail grows; set by the rig,
    // unset: the scene's board controller.
    engine::Ref<Board> board;

    // Newest first.
    const std::deque<engine::RibbonRenderer::Section>& sections() const;
    engine::RibbonRenderer* ribbon() const { return ribbon_.get(); }
    void Reset();

    // One frame's work: expire, lay a section when over the ramp (and riding),
    // rebuild the strip. LateUpdate runs it with the board's state.
    void Step(double now, bool riding, uint32_t collisionMask, uint32_t rampMask);

    // A 2D ray from position + direction back along the direction, 10 long,
    // against collisionMask: true when what it hits is on rampMask.
    static bool OverRamp(engine::Vector3 position, engine::Vector3 direction, uint32_t collisionMask,
                         uint32_t rampMask);

    void Awake() override;
    void LateUpdate() override;

private:
    void SyncRibbon();
    engine::Ref<engine::RibbonRenderer> ribbon_;
};
