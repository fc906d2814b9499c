#pragma once
// The look shared by the game's screens: colours and the builders of the
// labels, panels and buttons they are made of (canvas units, 640 on the
// shorter side).
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace screens {

namespace colors {
inline constexpr engine::Color kPanel{0.1f, 0.12f, 0.18f, 0.88f};
inline constexpr engine::Color kShade{0, 0, 0, 0.55f};
inline constexpr engine::Color kPlay{0.16f, 0.66f, 0.32f, 1};
inline constexpr engine::Color kButton{0.24f, 0.28f, 0.4f, 1};
inline constexpr engine::Color kDanger{0.7f, 0.24f, 0.24f, 1};
inline constexpr engine::Color kGold{1.0f, 0.8f, 0.25f, 1};
inline constexpr engine::Color kText{0.95f, 0.96f, 1.0f, 1};
inline constexpr engine::Color kMuted{0.7f, 0.74f, 0.85f, 1};
}  // namespace colors

// A label showing `term` (translated; "" for a literal set later).
engine::Label& AddLabel(engine::Widget& parent, std::string name, std::string term, float fontSize,
                        engine::Vector2 size, engine::Vector2 position = {});
// A rounded colour panel that does not take the pointer.
engine::Image& AddPanel(engine::Widget& parent, std::string name, engine::Color color, engine::Vector2 size,
                        engine::Vector2 position = {}, float cornerRadius = 18);
// A rounded button with a centred label "Text" showing `term`.
engine::Button& AddButton(engine::Widget& parent, std::string name, std::string term, engine::Color color,
                          engine::Vector2 size, engine::Vector2 position = {}, float fontSize = 28);
engine::Label* ButtonText(engine::Button& button);
// The screen manager's tap sound on release (back: its back-tap sound).
void AddTapSound(engine::Button& button, bool back = false);

}  // namespace screens
