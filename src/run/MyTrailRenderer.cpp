/*
 * Each frame copies the public settings to the ribbon renderer on the same object, drops old
 * sections, lays a new one if the board is riding over the ramp and rebuilds the strip. LateUpdate
 * reads that state from the board and passes it to Step. Awake must run first: without a ribbon
 * Step does nothing.
 */
#include "run/MyTrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Physics2D.h"
#include "run/Board.h"

namespace {
// sections() returns a reference, so its empty answer needs an object that outlives the call.
const std::deque<engine::RibbonRenderer::Section> kNoSections;
}

void MyTrailRenderer::Awake() {
    engine::RibbonRenderer* r = gameObject()->GetComponent<engine::RibbonRenderer>();
    if (!r) r = gameObject()->AddComponent<engine::RibbonRenderer>();
    // Step alone decides when a section is laid, so the renderer must not sample by itself.
    r->autoSample = false;
    ribbon_ = r;
    SyncRibbon();
}

void MyTrailRenderer::SyncRibbon() {
    engine::RibbonRenderer* r = ribbon_.get();
    if (!r) return;
    r->time = time;
    r->startWidth = height;
    r->endWidth = height;
    r->startColor = startColor;
    r->endColor = endColor;
    r->minDistance = minDistance;
    r->alwaysUp = alwaysUp;
}

const std::deque<engine::RibbonRenderer::Section>& MyTrailRenderer::sections() const {
    return ribbon_ ? ribbon_->sections() : kNoSections;
}

void MyTrailRenderer::Reset() {
    if (ribbon_) ribbon_->Reset();
}

bool MyTrailRenderer::OverRamp(engine::Vector3 position, engine::Vector3 direction, uint32_t collisionMask,
                               uint32_t rampMask) {
    engine::Vector2 d(direction);
    // Starts ahead of the position so that a point touching the surface still finds it: from y = 5
    // with direction (0, 1) the ray runs from 6 down to -4.
    engine::RaycastHit2D hit =
        engine::Physics2D::Raycast(engine::Vector2(position) + d, -d, 10, collisionMask);
    return hit && hit.layer >= 0 && (rampMask & engine::Layers::Bit(hit.layer)) != 0;
}

void MyTrailRenderer::Step(double now, bool riding, uint32_t collisionMask, uint32_t rampMask) {
    engine::RibbonRenderer* r = ribbon_.get();
    if (!r) return;
    SyncRibbon();
    r->Expire(now);
    engine::Transform& t = transform();
    if (riding && OverRamp(t.position(), t.up(), collisionMask, rampMask)) {
        engine::Vector3 p = t.position();
        const auto& s = r->sections();
        if (s.empty() || engine::Vector3::Distance(s.front().point, p) > minDistance)
            r->AddPoint(p, alwaysUp ? engine::Vector3::up() : t.forward(), now);
    }
    // Runs without a new point too, since Expire may have shortened the strip.
    r->Invalidate(now);
}

void MyTrailRenderer::LateUpdate() {
    // One board controller per scene: a trail or wheels left unwired find it.
    if (!board) board = scene().FindObjectOfType<Board>();
    Board* b = board.get();
    bool riding = b && !b->crashed && !b->waiting;
    Step(engine::Time::state().time, riding, b ? b->collisionMask : 0, b ? b->rampMask : 0);
}
