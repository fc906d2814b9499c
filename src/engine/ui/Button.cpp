/*
 * Runs a button's handlers on press, release and click; Toggle adds a state that flips before the
 * click handlers run. Ids come from one counter shared by the three lists, so RemoveHandler can
 * search them all without being told which. Handlers may change the lists or destroy the widget,
 * so a run walks a copy and checks the life token before each call.
 */
#include "engine/ui/Button.h"

#include <algorithm>

namespace engine {

int Button::AddClickHandler(std::function<void()> handler) {
    click_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

int Button::AddPointerDownHandler(std::function<void()> handler) {
    down_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

int Button::AddPointerUpHandler(std::function<void()> handler) {
    up_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

void Button::RemoveHandler(int id) {
    for (auto* list : {&click_, &down_, &up_})
        list->erase(std::remove_if(list->begin(), list->end(), [id](auto& p) { return p.first == id; }),
                    list->end());
}

void Button::ClearHandlers() {
    click_.clear();
    down_.clear();
    up_.clear();
}

// Because of the copy, a handler removed during the run is still called this time, and one added
// waits for the next.
void Button::Run(const std::vector<std::pair<int, std::function<void()>>>& list) {
    auto copy = list;
    std::weak_ptr<const int> life = lifeToken();
    for (auto& [id, fn] : copy) {
        if (life.expired()) return;
        if (fn) fn();
    }
}

void Button::Click() {
    if (interactable) Run(click_);
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    pressed_ = true;
    Run(down_);
}

// Tests pressed_ rather than interactable, so a button disabled while held still gets its release.
// Without an accepted press nothing runs.
void Button::OnPointerUp(const PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    Run(up_);
}

void Button::OnClick(const PointerEvent&) {
    Click();
}

Color Button::StateTint() const {
    if (!interactable) return disabledTint;
    if (pressed_ && tintOnPress) return pressedTint;
    return Color::white();
}

void Button::DumpSelf(Vantor::Core::JsonObject& out) const {
    Image::DumpSelf(out);
    out.Set("interactable", interactable);
}

// State and graphics change before the handlers run, so they see the new state. Setting the
// current value again refreshes the graphics but calls no handler.
void Toggle::SetIsOn(bool on, bool notify) {
    bool changed = on != isOn_;
    isOn_ = on;
    UpdateGraphics();
    if (changed && notify) {
        auto copy = changed_;
        std::weak_ptr<const int> life = lifeToken();
        for (auto& fn : copy) {
            if (life.expired()) return;
            if (fn) fn(on);
        }
    }
}

int Toggle::AddValueChangedHandler(std::function<void(bool)> handler) {
    changed_.push_back(std::move(handler));
    return static_cast<int>(changed_.size());
}

void Toggle::SetGraphics(Widget* onGraphic, Widget* offGraphic) {
    on_ = onGraphic;
    off_ = offGraphic;
    UpdateGraphics();
}

void Toggle::UpdateGraphics() {
    if (Widget* w = on_.get()) w->SetActive(isOn_);
    if (Widget* w = off_.get()) w->SetActive(!isOn_);
}

void Toggle::OnClick(const PointerEvent& e) {
    if (!interactable) return;
    // Value handlers run before click handlers and may destroy the toggle, so the base call needs
    // this check.
    std::weak_ptr<const int> life = lifeToken();
    SetIsOn(!isOn_);
    if (!life.expired()) Button::OnClick(e);
}

void Toggle::DumpSelf(Vantor::Core::JsonObject& out) const {
    Button::DumpSelf(out);
    out.Set("isOn", isOn_);
}

}  // namespace engine
