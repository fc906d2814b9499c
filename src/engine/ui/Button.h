#pragma once
// Buttons and toggles. A click is a press and a release over the same
// button; its handlers run in the order they were added. Pointer-down and
// pointer-up hooks run on press and release (press feedback, sounds).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Image.h"

namespace engine {

class Button : public Image {
public:
    Button() = default;
    const char* TypeName() const override { return "Button"; }

    bool interactable = true;
    bool tintOnPress = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    // The layout's "onClick" entries, in order (their handlers are added at load).
    std::vector<std::string> actions;

    // Each returns an id for Remove.
    int AddClickHandler(std::function<void()> handler);
    int AddPointerDownHandler(std::function<void()> handler);
    int AddPointerUpHandler(std::function<void()> handler);
    void RemoveHandler(int id);
    void ClearHandlers();
    size_t clickHandlerCount() const { return click_.size(); }

    // Runs the click handlers as a click would (when interactable).
    void Click();
    bool pressed() const { return pressed_; }

    bool HandlesPointer() const override { return true; }
    bool interactableNow() const override { return interactable; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnClick(const PointerEvent& e) override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

protected:
    Color StateTint() const override;
    // Runs handlers from a copy; stops when the button is destroyed by one.
    void Run(const std::vector<std::pair<int, std::function<void()>>>& list);

private:
    std::vector<std::pair<int, std::function<void()>>> click_, down_, up_;
    int nextId_ = 1;
    bool pressed_ = false;
};

// A button that flips isOn when clicked. The "on" graphic (a child) shows
// while on, the "off" graphic while off.
class Toggle : public Button {
public:
    Toggle() = default;
    const char* TypeName() const override { return "Toggle"; }

    bool isOn() const { return isOn_; }
    // Shows the state; value handlers run when it changed and notify is set.
    void SetIsOn(bool on, bool notify = true);
    int AddValueChangedHandler(std::function<void(bool)> handler);
    void SetGraphics(Widget* onGraphic, Widget* offGraphic);
    // Shows the graphics for the current state (after a layout load).
    void UpdateGraphics();

    void OnClick(const PointerEvent& e) override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

private:
    bool isOn_ = false;
    WidgetRef on_, off_;
    std::vector<std::function<void(bool)>> changed_;
};

}  // namespace engine
