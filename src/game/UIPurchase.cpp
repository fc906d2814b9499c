/*
 * Looks up the dialog's labels and its OK button by layout path and makes OK close it.
 */
#include "game/UIPurchase.h"

void UIPurchase::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    title = layout.Bind<engine::Label>("dialogue/title");
    infoText = layout.Bind<engine::Label>("dialogue/infoText");
    okButton = layout.Bind<engine::Button>("dialogue/okButton");
    okButton->AddClickHandler([this] { Close(); });
}
