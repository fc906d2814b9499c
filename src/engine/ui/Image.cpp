/*
 * Draws a textured or plain rect, whole or cut to its fill amount. DrawSelf reads the current
 * fields on each call, so the setters only store values. Buttons join in through StateTint, which
 * DrawColor multiplies in last.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

Image& Image::SetSprite(std::string path) {
    sprite = std::move(path);
    return *this;
}

Image& Image::SetColor(Color c) {
    color = c;
    return *this;
}

Image& Image::SetRadialFill(int origin, bool clockwise) {
    filled = true;
    fillMethod = FillMethod::Radial360;
    fillOrigin = origin;
    fillClockwise = clockwise;
    return *this;
}

// Returns false and leaves the rect alone when there is no provider, sprite or usable texture
// size.
bool Image::SetNativeSize(const TextureProvider& textures) {
    if (!textures || sprite.empty()) return false;
    UiTexture t = textures(sprite);
    if (!t.id || t.size.x <= 0 || t.size.y <= 0) return false;
    // With the anchors together, sizeDelta alone gives the size.
    rect.anchorMax = rect.anchorMin;
    rect.sizeDelta = t.size;
    return true;
}

Color Image::DrawColor() const {
    return Tint(Tint(color, materialColor), StateTint());
}

void Image::DrawSelf(UiDrawContext& ctx) const {
    void* tex = nullptr;
    if (!sprite.empty() && ctx.textures) tex = ctx.textures(sprite).id;
    Rect r = LocalRect();
    Color c = DrawColor();
    // A full linear fill is drawn as a plain rect and so keeps its rounded corners; a radial one
    // goes to FillRadial even when full.
    if (!filled || (fillAmount_ >= 1 && fillMethod != FillMethod::Radial360)) {
        ctx.FillRect(r, c, cornerRadius, tex);
        return;
    }
    if (fillAmount_ <= 0) return;
    if (fillMethod == FillMethod::Radial360) {
        ctx.FillRadial(r, fillAmount_, fillOrigin, fillClockwise, c, tex);
        return;
    }
    Rect part = LinearFillRect(r, fillMethod, fillAmount_, fillOrigin);
    // The texture is cut, not squeezed: a part at x 110, 100 wide, in a rect at x 10, 200 wide,
    // gets u 0.5 and width 0.5.
    Rect uv{(part.x - r.x) / r.width, (part.y - r.y) / r.height, part.width / r.width,
            part.height / r.height};
    ctx.FillRect(part, c, 0, tex, uv);
}

void Image::DumpSelf(Vantor::Core::JsonObject& out) const {
    out.Set("sprite", sprite);
    out.Set("color", HexColor(DrawColor()));
    if (filled) {
        out.Set("fill", DumpFloat(fillAmount_));
        out.Set("fillMethod", fillMethod == FillMethod::Radial360  ? "Radial360"
                              : fillMethod == FillMethod::Vertical ? "Vertical"
                                                                   : "Horizontal");
    }
}

}  // namespace engine
