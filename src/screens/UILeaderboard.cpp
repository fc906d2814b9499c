/*
 * Shows the stored runs of the selected location in a fixed set of text rows. Bind must run before
 * Open, which reads the location's scores afresh at each call, fills or hides the rows and only
 * then shows the dialog.
 */
#include "screens/UILeaderboard.h"

#include "engine/core/Format.h"
#include "game/GameState.h"
#include "screens/ButtonSquash.h"
#include "game/LocalScores.h"

namespace screens {

void UILeaderboard::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    locationText = layout.Bind<engine::Label>("dialogue/locationText");
    emptyText = layout.Bind<engine::Label>("dialogue/emptyText");
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = layout.Bind<engine::Label>("dialogue/row" + std::to_string(i));
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonClose", [this](const std::string&) { Close(); });
    ButtonSquash::AttachAll(*this);
}

void UILeaderboard::Open() {
    auto* gs = GameState::Instance();
    // Without profile data the dialog does not open.
    if (!gs || !gs->data) return;
    const int id = gs->data->selectedLocationId;
    if (const auto* loc = gs->data->GetLocation(id)) locationText->SetTerm(loc->name);
    const auto table = game::LocalScores::Load(id);
    const auto& entries = table.entries();
    emptyText->SetActive(entries.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->SetActive(i < entries.size());
        // Rows past the last entry stay hidden and must not read it: with 4 entries, row4 to row9
        // stop here.
        if (i >= entries.size()) continue;
        rows[i]->SetText(std::to_string(i + 1) + ".   " + std::to_string(entries[i].score) + "   (" +
                         engine::FormatTime(entries[i].date, "yyyy-MM-dd") + ")");
    }
    ShowDialogue();
}

}  // namespace screens
