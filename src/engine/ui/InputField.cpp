/*
 * Edits UTF-8 text from the characters typed each frame and draws it with a cursor or a
 * placeholder. OnFocusedFrame filters the input, applies the limit and reports a frame's edits in
 * one call to the handlers; losing focus runs the end-edit handlers. Limit and deletion count code
 * points, not bytes, which is why the helpers look for continuation bytes.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/ui/UiDraw.h"

namespace engine {

namespace {

// Continuation bytes have the top bits 10: in C3 A9, one character, only A9 matches.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CountChars(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Keeps at most `limit` characters.
void CutTo(std::string& s, int limit) {
    // A limit of zero or less means no limit.
    if (limit <= 0) return;
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // Cuts only where a new character begins. With limit 2, the bytes 61 C3 A9 62 reach n = 2
        // at index 3 and keep the first three.
        if (n == static_cast<size_t>(limit)) {
            s.resize(i);
            return;
        }
        ++n;
    }
}

void PopChar(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace

// Does not call the value handlers; they hear only of typed edits.
void InputField::SetText(std::string text) {
    text_ = std::move(text);
    CutTo(text_, characterLimit);
}

int InputField::AddValueChangedHandler(std::function<void(const std::string&)> handler) {
    changed_.push_back(std::move(handler));
    return static_cast<int>(changed_.size());
}

int InputField::AddEndEditHandler(std::function<void(const std::string&)> handler) {
    ended_.push_back(std::move(handler));
    return static_cast<int>(ended_.size());
}

void InputField::OnFocus(bool focused) {
    bool was = focused_;
    focused_ = focused;
    if (was && !focused) EndEdit();
}

void InputField::Changed() {
    auto copy = changed_;
    std::weak_ptr<const int> life = lifeToken();
    // Each handler gets text_ as it stands at its turn, so a SetText made by one is seen by the
    // next.
    for (auto& fn : copy) {
        if (life.expired()) return;
        if (fn) fn(text_);
    }
}

void InputField::EndEdit() {
    auto copy = ended_;
    std::weak_ptr<const int> life = lifeToken();
    for (auto& fn : copy) {
        if (life.expired()) return;
        if (fn) fn(text_);
    }
}

bool InputField::OnFocusedFrame() {
    if (!interactable) return false;
    std::string before = text_;
    for (char c : Input::inputString()) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;  // control characters
        // Only a byte that starts a character is held to the limit, so the last one allowed in
        // still gets its continuation bytes.
        if (characterLimit > 0 && !IsContinuation(c) &&
            CountChars(text_) >= static_cast<size_t>(characterLimit))
            break;
        text_ += c;
    }
    // A lead byte let in at the limit must not leave a broken sequence behind.
    CutTo(text_, characterLimit);
    // Comes after the typed characters, so it removes the last one of this frame. Typing and
    // erasing one character in a frame leaves the text equal to before, and no handler runs.
    if (Input::GetKeyDown(KeyCode::Backspace)) PopChar(text_);
    if (text_ != before) Changed();
    if (Input::GetKeyDown(KeyCode::Return)) return false;
    return true;
}

void InputField::DrawSelf(UiDrawContext& ctx) const {
    Image::DrawSelf(ctx);
    Rect r = LocalRect();
    Rect inner{r.x + 8, r.y, r.width - 16, r.height};
    std::string shown = text_;
    Color c = textColor;
    // The placeholder shows only while the field is empty and unfocused, at half the text's alpha;
    // a focused empty field shows just the cursor.
    if (shown.empty() && !focused_) {
        shown = placeholderIsTerm ? Localization::Translate(placeholder) : placeholder;
        c = textColor.WithAlpha(textColor.a * 0.5f);
    }
    if (focused_) shown += "|";
    if (!shown.empty()) ctx.DrawText(inner, ParseMarkup(shown, c, fontSize, true), alignment, false);
}

void InputField::DumpSelf(Vantor::Core::JsonObject& out) const {
    Image::DumpSelf(out);
    out.Set("text", text_);
    out.Set("focused", focused_);
}

}  // namespace engine
