#pragma once
// A one-line text entry (the rename dialog). A click focuses it; while
// focused it takes the text typed each frame (Input::inputString()),
// Backspace removes the last character and Return ends the edit. Its text is
// always shown plain, never as markup.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Image.h"

namespace engine {

class InputField : public Image {
public:
    InputField() = default;
    const char* TypeName() const override { return "InputField"; }

    bool interactable = true;
    int characterLimit = 0;  // characters (not bytes); 0 unlimited
    Color textColor = Color::black();
    float fontSize = 24;
    Align alignment = Align::MiddleLeft;
    // Shown grey while the text is empty; a term when placeholderIsTerm.
    std::string placeholder;
    bool placeholderIsTerm = false;

    const std::string& text() const { return text_; }
    void SetText(std::string text);  // cut to the limit; runs no handlers
    bool focused() const { return focused_; }

    int AddValueChangedHandler(std::function<void(const std::string&)> handler);
    int AddEndEditHandler(std::function<void(const std::string&)> handler);

    bool HandlesPointer() const override { return true; }
    bool interactableNow() const override { return interactable; }
    bool TakesFocus() const override { return interactable; }
    void OnFocus(bool focused) override;
    bool OnFocusedFrame() override;

    void DrawSelf(UiDrawContext& ctx) const override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

private:
    void Changed();
    void EndEdit();
    std::string text_;
    bool focused_ = false;
    std::vector<std::function<void(const std::string&)>> changed_, ended_;
};

}  // namespace engine
