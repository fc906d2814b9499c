#pragma once
// Drawing of widgets into a Dear ImGui draw list. Widgets draw in their own
// local space through the context, which maps to screen pixels (bottom-left
// origin) and then to ImGui's top-left pixels.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiText.h"
#include "engine/ui/Widget.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class ModelView;

// A loaded texture for a sprite path; id null when there is none.
struct UiTexture {
    void* id = nullptr;  // ImTextureID
    Vector2 size;        // pixels
};
using TextureProvider = std::function<UiTexture(const std::string& spritePath)>;
// Draws a model view's hierarchy into its screen rect (top-left pixels), e.g.
// through an ImDrawList callback; called in drawing order.
using ModelViewDrawer = std::function<void(const ModelView& view, Rect screenRectTopLeft, ImDrawList* list)>;
// The font for a text at a pixel size (fonts rasterised at several sizes stay
// sharp); null: the context's font.
using FontPicker = std::function<ImFont*(float pixelSize, std::string_view text)>;
// Turns blending off (false) or back on (true) from this point of the list,
// e.g. through an ImDrawList callback; opaque panels need none, and on a
// software renderer blending is a large share of a panel's cost.
using BlendSwitch = std::function<void(ImDrawList* list, bool blend)>;

enum class FillMethod { Horizontal, Vertical, Radial360 };

// The fan of a radial-360 fill over a rect in the rect's own normalised
// square: [0] the centre, then the perimeter from the origin through the
// swept angle (a point every 5 degrees plus each corner passed). Origins:
// 0 bottom, 1 right, 2 top, 3 left. Empty for an amount of 0 or less.
std::vector<Vector2> RadialFillPolygon(Rect r, float amount, int origin, bool clockwise);
// The part of the rect a horizontal (origin 0 left, 1 right) or vertical
// (0 bottom, 1 top) fill covers.
Rect LinearFillRect(Rect r, FillMethod method, float amount, int origin);

class UiDrawContext {
public:
    ImDrawList* list = nullptr;
    ImFont* font = nullptr;  // null: ImGui's current font
    FontPicker pickFont;     // unset: `font` at every size
    BlendSwitch blendSwitch;  // unset: everything blends
    float screenHeight = 0;  // pixels, to flip y for ImGui
    float screenWidth = 0;   // pixels; with the height, what an opaque rect must span to cover the screen
    TextureProvider textures;
    ModelViewDrawer modelViews;
    Affine2 transform;  // the drawing widget's local space to screen pixels
    float alpha = 1;    // multiplies every colour

    Vector2 ToScreen(Vector2 local) const { return transform.Apply(local); }
    // Pixels per local unit (uniform part of the transform).
    float PixelScale() const;
    Rect ScreenBounds(Rect local) const;  // screen pixels, bottom-left origin
    Rect ToTopLeft(Rect screen) const;

    // Primitives in local units. A texture id draws the image over the area
    // with its uv range; otherwise the colour alone.
    void FillRect(Rect local, Color color, float cornerRadius = 0, void* texture = nullptr,
                  Rect uv = {0, 0, 1, 1});
    // Radial fill as a triangle fan; returns the vertices written.
    int FillRadial(Rect local, float amount, int origin, bool clockwise, Color color, void* texture);
    void OutlineRect(Rect local, Color color, float thickness = 1);
    // Text with markup runs, broken into lines when wrap is set, aligned in the rect.
    void DrawText(Rect local, const std::vector<TextRun>& runs, Align align, bool wrap);
    // Width of a text at a size in local units (0 without a font).
    float MeasureWidth(std::string_view text, float size) const;

    // Clip rectangles in screen pixels (bottom-left), intersected as pushed.
    void PushClip(Rect screen);
    void PopClip();
    // Blending back on for whatever draws into the list next.
    void Finish() { Blend(true); }
    // False when a screen rect lies wholly outside the clip (a scroll view's
    // off-screen rows): drawing it would make only hidden pixels.
    bool InsideClip(Rect screen) const;
    // Whether an opaque square rect over the whole screen has been drawn:
    // nothing drawn before it in the frame shows.
    bool screenCovered() const { return screenCovered_; }

private:
    ImFont* Font() const;
    ImFont* FontFor(std::string_view text, float localSize) const;
    void Blend(bool on);
    bool blending_ = true;
    bool screenCovered_ = false;
    std::vector<Rect> clips_;
};

}  // namespace engine
