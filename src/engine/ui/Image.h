#pragma once
// An image: a sprite (a texture by resource path, drawn by the renderer's
// texture provider) tinted by colour and material colour, or the colour alone
// as a rect with optional rounded corners when there is no texture. A filled
// image shows only its fill amount, horizontally, vertically or radially.
#include <string>

#include "engine/ui/UiDraw.h"
#include "engine/ui/Widget.h"

namespace engine {

class Image : public Widget {
public:
    Image() { raycastTarget = true; }
    const char* TypeName() const override { return "Image"; }

    std::string sprite;  // resource path; empty for a colour rect
    Color color = Color::white();
    Color materialColor = Color::white();
    float cornerRadius = 0;  // local units; colour rects and untransformed images
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to [0, 1]
    Image& SetSprite(std::string path);
    Image& SetColor(Color c);
    Image& SetRadialFill(int origin = 2, bool clockwise = true);
    // Resizes to the sprite's pixel size (through the drawing context's provider).
    bool SetNativeSize(const TextureProvider& textures);

    // The colour drawn: colour × material colour × any state tint.
    Color DrawColor() const;

    void DrawSelf(UiDrawContext& ctx) const override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

protected:
    // Press and disabled tints of buttons.
    virtual Color StateTint() const { return Color::white(); }

private:
    float fillAmount_ = 1;
};

}  // namespace engine
