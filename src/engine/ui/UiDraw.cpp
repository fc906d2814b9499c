/*
 * Turns widget shapes and text in local units into Dear ImGui draw list commands. Points go
 * through the context's transform to bottom-left screen pixels, and y is flipped against
 * screenHeight just before they reach the list. Fills and text share the context's alpha and a
 * blending state that is switched only when it changes. The clip stack mirrors the list's own, so
 * pushes and pops must pair up, and Finish() has to follow the last draw to leave blending on.
 */
#include "engine/ui/UiDraw.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

constexpr float kRadialStep = 5.0f;  // degrees between fan points

ImU32 ToU32(Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a * alpha)));
}

// A point of the square [-1,1]^2's boundary in the direction of `degrees`.
Vector2 SquarePoint(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Dividing by the larger component puts it on the square's edge: 30 degrees gives about (1,
    // 0.577). Sine and cosine are not both zero, so m is above zero.
    float m = std::max(std::fabs(cs), std::fabs(sn));
    return {cs / m, sn / m};
}

}  // namespace

std::vector<Vector2> RadialFillPolygon(Rect r, float amount, int origin, bool clockwise) {
    std::vector<Vector2> out;
    amount = Mathf::Clamp01(amount);
    if (amount <= 0) return out;
    static const float starts[4] = {-90, 0, 90, 180};
    // The double modulo also wraps negative origins, so -1 picks the same start as 3.
    float start = starts[((origin % 4) + 4) % 4];
    float dir = clockwise ? -1.0f : 1.0f;
    float sweep = amount * 360.0f;
    // Sweep offsets: regular steps, the end, and every corner passed.
    std::vector<float> offsets;
    // A quarter from the top gives offsets 0 to 85 in steps of 5 plus the end at 90, so 19
    // perimeter points and the centre. A full sweep keeps both 0 and 360, which closes the fan.
    for (float o = 0; o < sweep; o += kRadialStep) offsets.push_back(o);
    offsets.push_back(sweep);
    for (float corner = 45; corner < 360; corner += 90) {
        // Offset from the start to this corner in the sweep's direction.
        float o = Mathf::Repeat(dir * (corner - start), 360.0f);
        if (o > 1e-3f && o < sweep - 1e-3f) offsets.push_back(o);
    }
    // The points must follow the perimeter in order for the fan, and unique only drops neighbours.
    // The starts are multiples of 90, so a passed corner usually coincides with a regular step.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end(),
                              [](float a, float b) { return std::fabs(a - b) < 1e-3f; }),
                  offsets.end());
    Vector2 c = r.center();
    Vector2 half{r.width * 0.5f, r.height * 0.5f};
    out.push_back(c);
    for (float o : offsets) {
        // The angle is taken in the unit square and stretched afterwards, so the 45-degree corners
        // land on the rect's corners whatever its proportions.
        Vector2 p = SquarePoint(start + dir * o);
        out.push_back({c.x + p.x * half.x, c.y + p.y * half.y});
    }
    return out;
}

// Full extent is kept across the fill direction. An origin of 1 measures from the far edge: a
// quarter of a 200 wide rect at x 0 covers 150 to 200. Other origins start at the near edge.
Rect LinearFillRect(Rect r, FillMethod method, float amount, int origin) {
    amount = Mathf::Clamp01(amount);
    if (method == FillMethod::Horizontal) {
        float w = r.width * amount;
        return origin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
    }
    float h = r.height * amount;
    return origin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
}

float UiDrawContext::PixelScale() const {
    // The root of the determinant is the geometric mean of the two scales and ignores rotation:
    // scales of 2 and 8 give 4.
    return std::sqrt(std::fabs(transform.a * transform.d - transform.b * transform.c));
}

Rect UiDrawContext::ScreenBounds(Rect local) const {
    Vector2 p[4] = {ToScreen({local.xMin(), local.yMin()}), ToScreen({local.xMax(), local.yMin()}),
                    ToScreen({local.xMax(), local.yMax()}), ToScreen({local.xMin(), local.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect UiDrawContext::ToTopLeft(Rect s) const {
    // The rect's top edge becomes its y: on a 1080 high screen, y 100 with height 50 turns into
    // 930.
    return {s.x, screenHeight - s.yMax(), s.width, s.height};
}

ImFont* UiDrawContext::Font() const {
    if (font) return font;
    // ImGui::GetFont() needs a current context, so without one the result is null and callers must
    // check it.
    return ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
}

void UiDrawContext::FillRect(Rect local, Color color, float cornerRadius, void* texture, Rect uv) {
    if (!list || local.width <= 0 || local.height <= 0) return;
    ImU32 col = ToU32(color, alpha);
    // Tests the alpha after conversion to 8 bits, so a fade that rounds to zero draws nothing.
    if ((col & IM_COL32_A_MASK) == 0) return;
    auto im = [&](Vector2 local2) {
        Vector2 s = ToScreen(local2);
        return ImVec2(s.x, screenHeight - s.y);
    };
    // uv y runs down the image; local y runs up.
    ImVec2 uvTL(uv.x, 1 - uv.yMax()), uvBR(uv.xMax(), 1 - uv.y);
    // The rect primitives take just two corners, so a rotated, skewed or mirrored transform needs
    // the quad path below.
    bool axisAligned = transform.b == 0 && transform.c == 0 && transform.a > 0 && transform.d > 0;
    if (axisAligned) {
        ImVec2 tl = im({local.xMin(), local.yMax()}), br = im({local.xMax(), local.yMin()});
        float rounding = cornerRadius * PixelScale();
        // Square and opaque: no blending needed (rounded corners have soft edges).
        const bool opaque = !texture && rounding <= 0 && (col & IM_COL32_A_MASK) == IM_COL32_A_MASK;
        Blend(!opaque);
        if (texture) {
            if (rounding > 0)
                list->AddImageRounded(texture, tl, br, uvTL, uvBR, col, rounding);
            else
                list->AddImage(texture, tl, br, uvTL, uvBR, col);
        } else {
            list->AddRectFilled(tl, br, col, rounding);
            // Any active clip rules this out, even one as large as the screen. The flag is set
            // here and not cleared by later drawing.
            if (opaque && clips_.empty() && tl.x <= 0 && tl.y <= 0 && br.x >= screenWidth &&
                br.y >= screenHeight && screenWidth > 0 && screenHeight > 0)
                screenCovered_ = true;
        }
        return;
    }
    Blend(true);
    // Corners run from the top left clockwise as seen in local space, and the uv corners below
    // must keep the same order.
    ImVec2 p1 = im({local.xMin(), local.yMax()}), p2 = im({local.xMax(), local.yMax()}),
           p3 = im({local.xMax(), local.yMin()}), p4 = im({local.xMin(), local.yMin()});
    if (texture)
        list->AddImageQuad(texture, p1, p2, p3, p4, uvTL, ImVec2(uvBR.x, uvTL.y), uvBR,
                           ImVec2(uvTL.x, uvBR.y), col);
    else
        list->AddQuadFilled(p1, p2, p3, p4, col);
}

int UiDrawContext::FillRadial(Rect local, float amount, int origin, bool clockwise, Color color,
                              void* texture) {
    std::vector<Vector2> fan = RadialFillPolygon(local, amount, origin, clockwise);
    // An amount of 0 yields an empty fan, and the list must not be touched then.
    if (!list || fan.size() < 3) return 0;
    ImU32 col = ToU32(color, alpha);
    Blend(true);
    if (texture) list->PushTextureID(texture);
    // Plain colour samples the font atlas's white pixel, so it needs no texture change.
    ImVec2 white = ImGui::GetCurrentContext() ? ImGui::GetFontTexUvWhitePixel() : ImVec2(0, 0);
    int n = static_cast<int>(fan.size());
    // The reservation must match the writes below exactly: a fan of 20 points makes 18 triangles,
    // so 54 indices.
    list->PrimReserve((n - 2) * 3, n);
    // Read after the reservation, which may restart the index count, and before the vertex writes,
    // which advance it.
    auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    for (auto& p : fan) {
        Vector2 s = ToScreen(p);
        ImVec2 uvp =
            texture ? ImVec2((p.x - local.x) / local.width, 1 - (p.y - local.y) / local.height) : white;
        list->PrimWriteVtx(ImVec2(s.x, screenHeight - s.y), uvp, col);
    }
    for (int i = 1; i + 1 < n; ++i) {
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    if (texture) list->PopTextureID();
    return n;
}

void UiDrawContext::OutlineRect(Rect local, Color color, float thickness) {
    if (!list) return;
    // A rotated rect gets the upright box around it, and thickness is in pixels, not local units.
    Rect s = ToTopLeft(ScreenBounds(local));
    Blend(true);
    list->AddRect(ImVec2(s.x, s.y), ImVec2(s.xMax(), s.yMax()), ToU32(color, alpha), 0, 0, thickness);
}

void UiDrawContext::Blend(bool on) {
    // Without a switch the state stays at true. Skipping repeats keeps the list free of needless
    // commands.
    if (on == blending_ || !blendSwitch || !list) return;
    blending_ = on;
    blendSwitch(list, on);
}

ImFont* UiDrawContext::FontFor(std::string_view text, float localSize) const {
    // The picker is asked for the size on screen, so a label of 24 units at scale 2 asks for 48
    // pixels.
    if (pickFont)
        if (ImFont* f = pickFont(localSize * PixelScale(), text)) return f;
    return Font();
}

float UiDrawContext::MeasureWidth(std::string_view text, float size) const {
    ImFont* f = FontFor(text, size);
    if (!f || text.empty()) return 0;
    // Measuring at the local size gives a width in local units, ready to compare with local rects.
    return f->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

void UiDrawContext::DrawText(Rect local, const std::vector<TextRun>& runs, Align align, bool wrap) {
    ImFont* f = Font();
    if (!list || !f || runs.empty()) return;
    auto measure = [&](std::string_view t, float size) { return MeasureWidth(t, size); };
    std::vector<TextLine> lines = BreakLines(runs, wrap ? local.width : 0, measure);
    float total = 0;
    for (auto& l : lines) total += l.height;
    Blend(true);
    Vector2 af = AlignFactors(align);
    // The top of the first line, y up. Lines totalling 40 centred in a height of 100 start at 40 +
    // 60 * 0.5 = 70 above the bottom, leaving 30 on either side.
    float top = local.yMin() + total + (local.height - total) * af.y;
    float px = PixelScale();
    for (auto& line : lines) {
        float x = local.xMin() + (local.width - line.width) * af.x;
        for (auto& run : line.runs) {
            Vector2 s = ToScreen({x, top});
            ImFont* rf = FontFor(run.text, run.size);
            // Sizes may live in another atlas (texture); same texture: no new command.
            list->PushTextureID(rf->ContainerAtlas->TexID);
            list->AddText(rf, run.size * px, ImVec2(s.x, screenHeight - s.y), ToU32(run.color, alpha),
                          run.text.data(), run.text.data() + run.text.size());
            list->PopTextureID();
            // Advances in local units with the font just drawn, while AddText above takes pixels.
            x += rf->CalcTextSizeA(run.size, FLT_MAX, 0, run.text.data(), run.text.data() + run.text.size()).x;
        }
        top -= line.height;
    }
}

void UiDrawContext::PushClip(Rect screen) {
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float x0 = std::max(o.xMin(), screen.xMin()), y0 = std::max(o.yMin(), screen.yMin());
        float x1 = std::min(o.xMax(), screen.xMax()), y1 = std::min(o.yMax(), screen.yMax());
        // Clips that don't overlap become an empty rect instead of one with negative size, so
        // everything under them is hidden.
        screen = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(screen);
    if (list) {
        Rect t = ToTopLeft(screen);
        list->PushClipRect(ImVec2(t.x, t.y), ImVec2(t.xMax(), t.yMax()), true);
    }
}

bool UiDrawContext::InsideClip(Rect s) const {
    if (clips_.empty()) return true;
    const Rect& c = clips_.back();
    // The comparisons are strict, so a rect that merely touches the clip's edge counts as outside.
    return s.xMax() > c.xMin() && s.xMin() < c.xMax() && s.yMax() > c.yMin() && s.yMin() < c.yMax();
}

void UiDrawContext::PopClip() {
    // A surplus pop is ignored, which keeps the list's own clip stack from being popped too far.
    if (clips_.empty()) return;
    clips_.pop_back();
    if (list) list->PopClipRect();
}

}  // namespace engine
