/*
 * Rewrites the banner's text from the wallet's boost timer on every tick, then lets the base class
 * advance the slide. A banner on screen when the boost runs out therefore changes to the finished
 * text by itself.
 */
#include "game/UIBoostNotification.h"

#include "engine/core/Format.h"
#include "game/GameState.h"

void UIBoostNotification::Bind(engine::LayoutBinder& layout) {
    UINotification::Bind(layout);
    boostTimerText = layout.Bind<engine::Label>("notification/boostTimerText");
}

void UIBoostNotification::Tick(float dt) {
    auto* gs = GameState::Instance();
    float r = gs ? gs->wallet.performanceBoostTimer() : 0;
    if (r > 0) {
        text->SetTerm("Performance boosted +1 to ALL stats for the next");
        boostTimerText->SetActive(true);
        // Fractions are cut off: 125.7 seconds left shows as 02 minutes and 05 seconds.
        int left = static_cast<int>(r);
        GameState::SetLocalisedValue(*boostTimerText, "MINUTES", engine::Format("{0:D2}", left / 60),
                                     "SECONDS", engine::Format("{0:D2}", left % 60));
    } else {
        text->SetTerm("Performance boost finished");
        boostTimerText->SetActive(false);
    }
    UINotification::Tick(dt);
}
