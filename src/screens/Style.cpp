/*
 * Builds labels, panels and buttons as named children of a given parent and returns references to
 * them, so a caller can go on adjusting the new widget. The sound handler is attached separately,
 * so a button stays silent until AddTapSound is called on it.
 */
#include "screens/Style.h"

#include <utility>

#include "game/GameState.h"
#include "game/GameUI.h"

namespace screens {

engine::Label& AddLabel(engine::Widget& parent, std::string name, std::string term, float fontSize,
                        engine::Vector2 size, engine::Vector2 position) {
    auto& l = parent.Add<engine::Label>(std::move(name));
    if (!term.empty()) l.SetTerm(std::move(term));
    l.SetFontSize(fontSize).SetColor(colors::kText);
    l.SetSize(size).SetPosition(position);
    return l;
}

engine::Image& AddPanel(engine::Widget& parent, std::string name, engine::Color color, engine::Vector2 size,
                        engine::Vector2 position, float cornerRadius) {
    auto& p = parent.Add<engine::Image>(std::move(name));
    p.SetColor(color);
    p.cornerRadius = cornerRadius;
    p.raycastTarget = false;
    p.SetSize(size).SetPosition(position);
    return p;
}

engine::Button& AddButton(engine::Widget& parent, std::string name, std::string term, engine::Color color,
                          engine::Vector2 size, engine::Vector2 position, float fontSize) {
    auto& b = parent.Add<engine::Button>(std::move(name));
    b.SetColor(color);
    b.cornerRadius = 16;
    b.SetSize(size).SetPosition(position);
    // ButtonText finds this label by the name "Text", so the two must change together.
    AddLabel(b, "Text", std::move(term), fontSize, size).Stretch(4);
    return b;
}

engine::Label* ButtonText(engine::Button& button) {
    return button.Find<engine::Label>("Text");
}

void AddTapSound(engine::Button& button, bool back) {
    // GameState is looked up at the tap and not captured, so a button can be built before
    // GameState or its UI exists; a tap without them makes no sound.
    button.AddClickHandler([back] {
        auto* gs = GameState::Instance();
        if (!gs || !gs->gameUI) return;
        if (back)
            gs->gameUI->PlayButtonBack();
        else
            gs->gameUI->PlayButtonSfx(true);
    });
}

}  // namespace screens
