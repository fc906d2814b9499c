/*
 * Drives the tab bar: Bind remembers the layout's colours and resting height, Show marks the tab
 * of the current game state, and Tick slides the bar up and then scales the tabs. Bind has to come
 * first, since Show and Hide work from the values it stores.
 */
#include "game/UIDeck.h"

#include <algorithm>

#include "engine/ui/UiStyle.h"
#include "game/GameState.h"

namespace {
using S = gameState;
// Paired by index with kTabButtons below, so both lists must keep the same order.
constexpr std::array<S, UIDeck::kTabs> kTabStates = {S::MainMenu, S::Map, S::Character, S::Board, S::Trick};
constexpr std::array<const char*, UIDeck::kTabs> kTabButtons = {"ButtonMainMenu", "ButtonMap", "ButtonCharacter",
                                                                "ButtonBoard", "ButtonTrick"};
}  // namespace

void UIDeck::Bind(engine::LayoutBinder& layout) {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        Tab& t = tabs_[i];
        t.button = layout.Bind<engine::Button>(kTabButtons[i]);
        t.text = layout.Bind<engine::Label>(std::string(kTabButtons[i]) + "/Text");
        t.color = t.button->color;
        t.textColor = t.text->color;
    }
    restY_ = rect.anchoredPosition.y;
}

void UIDeck::Show() {
    // Only a hidden bar starts the slide; moving between screens that both show it just recolours
    // the tabs.
    if (!shown) {
        SetPosition({rect.anchoredPosition.x, restY_ + kSlideFrom});
        SetActive(true);
    }
    shown = true;
    const S state = GameState::currentGameState;
    // A state without a tab leaves currentTab as it was, so that tab stays enlarged although none
    // is coloured as current.
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (kTabStates[i] == state) currentTab = static_cast<int>(i);
    const auto& style = engine::UiStyle::Get();
    for (size_t i = 0; i < tabs_.size(); ++i) {
        Tab& t = tabs_[i];
        const bool current = kTabStates[i] == state;
        t.button->color = current ? style.Colour("gold") : t.color;
        t.text->color = current ? style.Colour("dialog") : t.textColor;
    }
}

void UIDeck::Hide() {
    SetPosition({rect.anchoredPosition.x, restY_ + kSlideFrom});
    shown = false;
    SetActive(false);
}

void UIDeck::Tick(float dt) {
    if (!shown) return;
    if (rect.anchoredPosition.y < restY_) {
        SetPosition({rect.anchoredPosition.x, std::min(restY_, rect.anchoredPosition.y + kSlideSpeed * dt)});
        // Tabs do not scale until the bar has reached its resting height.
        return;
    }
    for (size_t i = 0; i < tabs_.size(); ++i) {
        float& s = scales_[i];
        // Scales change by 1 per second, so the old tab shrinks while the new one grows, each
        // stopping at its limit.
        s += static_cast<int>(i) == currentTab ? dt : -dt;
        s = std::clamp(s, kUnselectedScale, kSelectedScale);
        tabs_[i].button->SetScale(engine::Vector3(s, s, 1));
    }
}
