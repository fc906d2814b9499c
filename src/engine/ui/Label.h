#pragma once
// A text label: a literal text, or a localisation term with named parameters
// that is translated again whenever a parameter or the language changes.
// Texts may carry the markup of UiText.h unless the label is plain (text
// typed by players, shown exactly as typed).
#include <functional>
#include <string>
#include <string_view>

#include "engine/locale/Localization.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label : public Widget {
public:
    Label() = default;
    const char* TypeName() const override { return "Label"; }

    Align alignment = Align::MiddleCenter;
    Color color = Color::white();
    float fontSize = 24;  // local units
    bool plain = false;   // never read as markup
    bool wrap = true;
    // Shrinks the font (down to minFontSize) until the text fits the rect.
    bool bestFit = false;
    float minFontSize = 10;

    // A literal text; drops any term.
    Label& SetText(std::string text);
    // A term, translated in the current language; keeps the parameters set.
    Label& SetTerm(std::string term);
    Label& SetParameter(std::string_view name, std::string value);
    Label& ClearParameters();
    Label& SetColor(Color c);
    Label& SetFontSize(float size);
    Label& SetAlignment(Align a);

    const std::string& term() const { return term_; }
    const LocalParams& parameters() const { return params_; }
    bool usesTerm() const { return !term_.empty(); }
    // What the label shows (with markup): the translation with its
    // parameters, or the literal text.
    const std::string& text() const;
    // The same without markup.
    std::string displayText() const;

    // The font size that fits (bestFit) for a width measure; fontSize otherwise.
    float FittedSize(const std::function<float(std::string_view, float)>& measure) const;

    void DrawSelf(UiDrawContext& ctx) const override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

    // Told of every text a label comes to show (the font atlas wants its characters).
    static void SetTextObserver(std::function<void(std::string_view)> observer);

private:
    void Invalidate() { cachedGeneration_ = 0; }
    std::string literal_;
    std::string term_;
    LocalParams params_;
    mutable std::string cached_;
    mutable uint64_t cachedGeneration_ = 0;
};

}  // namespace engine
