/*
 * Resolves a label's text lazily and draws it. The setters that affect the text zero a generation
 * stamp, and text() rebuilds the cached string when that stamp differs from
 * Localization::generation(), so a language change and a new parameter take the same path.
 * Drawing, fitting and dumping read through text(), which also tells the shared observer about
 * changed text.
 */
#include "engine/ui/Label.h"

#include "engine/ui/UiDraw.h"
#include "engine/ui/UiText.h"

namespace engine {

namespace {
// A function-local static is built on first use, so an observer can be installed during static
// initialisation.
std::function<void(std::string_view)>& Observer() {
    static std::function<void(std::string_view)> f;
    return f;
}
}  // namespace

void Label::SetTextObserver(std::function<void(std::string_view)> observer) {
    Observer() = std::move(observer);
}

Label& Label::SetText(std::string text) {
    literal_ = std::move(text);
    // text() prefers a non-empty term, so the old one must go for the literal to show. Parameters
    // stay and are applied to the literal too.
    term_.clear();
    Invalidate();
    return *this;
}

Label& Label::SetTerm(std::string term) {
    term_ = std::move(term);
    Invalidate();
    return *this;
}

Label& Label::SetParameter(std::string_view name, std::string value) {
    const std::string* old = params_.Find(name);
    // An unchanged value keeps the cache, so setting the same parameter every frame costs no new
    // translation.
    if (old && *old == value) return *this;
    params_.Set(name, std::move(value));
    Invalidate();
    return *this;
}

Label& Label::ClearParameters() {
    params_.Clear();
    Invalidate();
    return *this;
}

Label& Label::SetColor(Color c) {
    color = c;
    return *this;
}
Label& Label::SetFontSize(float size) {
    fontSize = size;
    return *this;
}
Label& Label::SetAlignment(Align a) {
    alignment = a;
    return *this;
}

const std::string& Label::text() const {
    uint64_t gen = Localization::generation();
    if (cachedGeneration_ != gen) {
        std::string next = term_.empty() ? Localization::ApplyParams(literal_, params_)
                                         : Localization::TranslateWith(term_, params_);
        // Stamped before the observer runs, so an observer that reads this label gets the cache
        // instead of recursing.
        cachedGeneration_ = gen;
        if (next != cached_) {
            cached_ = std::move(next);
            if (Observer()) Observer()(cached_);
        }
    }
    return cached_;
}

std::string Label::displayText() const {
    return plain ? text() : StripMarkup(text());
}

float Label::FittedSize(const std::function<float(std::string_view, float)>& measure) const {
    if (!bestFit || !measure) return fontSize;
    Rect r = LocalRect();
    float size = fontSize;
    // Tries sizes one unit apart, breaking the lines anew for each: 12.5, 11.5, 10.5, then 10 for
    // a minimum of 10. The minimum is returned even if the text still overflows.
    while (size > minFontSize) {
        auto lines = BreakLines(ParseMarkup(text(), color, size, plain), wrap ? r.width : 0, measure);
        float h = 0, w = 0;
        for (auto& l : lines) {
            h += l.height;
            w = std::max(w, l.width);
        }
        if (h <= r.height && w <= r.width) break;
        size = std::max(minFontSize, size - 1);
    }
    return size;
}

void Label::DrawSelf(UiDrawContext& ctx) const {
    const std::string& t = text();
    if (t.empty()) return;
    float size = FittedSize([&](std::string_view s, float sz) { return ctx.MeasureWidth(s, sz); });
    ctx.DrawText(LocalRect(), ParseMarkup(t, color, size, plain), alignment, wrap);
}

void Label::DumpSelf(Vantor::Core::JsonObject& out) const {
    out.Set("text", text());
    if (!term_.empty()) {
        out.Set("term", term_);
        Vantor::Core::JsonObject p;
        for (auto& [n, v] : params_) p.Set(n, v);
        out.Set("params", std::move(p));
    }
    out.Set("color", HexColor(color));
    out.Set("fontSize", DumpFloat(fontSize));
}

}  // namespace engine
