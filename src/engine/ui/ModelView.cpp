/*
 * Passes a model view, its top-left pixel rect and the draw list to the installed drawer, and
 * reports model and particle state.
 */
#include "engine/ui/ModelView.h"

#include "engine/ui/UiDraw.h"

namespace engine {

void ModelView::DrawSelf(UiDrawContext& ctx) const {
    if (!ctx.modelViews || !root_) return;
    ctx.modelViews(*this, ctx.ToTopLeft(ctx.ScreenBounds(LocalRect())), ctx.list);
}

void ModelView::DumpSelf(Vantor::Core::JsonObject& out) const {
    GameObject* r = root_.get();
    out.Set("model", r ? Vantor::Core::JsonValue(r->name()) : Vantor::Core::JsonValue());
    out.Set("fieldOfView", DumpFloat(camera.fieldOfView));
}

void ParticleNode::Play() {
    playing_ = true;
    // Counts restarts too, so a Play during playback still shows as a change.
    ++plays_;
}

void ParticleNode::DumpSelf(Vantor::Core::JsonObject& out) const {
    out.Set("effect", effect);
    out.Set("playing", playing_);
    out.Set("plays", plays_);
}

}  // namespace engine
