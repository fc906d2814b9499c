/*
 * Hooks the catalogue's completion callback to analytics, the challenges badge and the
 * notification.
 */
#include "game/ChallengeNotices.h"

#include <string>

#include "analytics/SkaterTessaly.h"
#include "content/DailyChallenges.h"
#include "engine/core/Ref.h"
#include "game/GameState.h"
#include "game/GameUI.h"

namespace game {

void WatchChallengeCompletions(GameState& gs) {
    if (!gs.data) return;
    // The callback can run long after this function returns, so it captures a Ref and tests get()
    // on each call.
    engine::Ref<GameState> ref(&gs);
    gs.data->onChallengeCompleted = [ref](const content::Challenge& c, int completed) {
        GameState* g = ref.get();
        if (!g) return;
        // Analytics is optional; the badge and notification go ahead without it.
        if (auto* t = Vantor::Analytics::SkaterTessaly::Instance())
            t->SendDailyMissionComplete(c.description, c.targetValue, c.ruleValue, completed, "coin",
                                        content::kChallengeReward);
        g->challengesBadgeOn = true;
        if (g->gameUI) g->gameUI->ShowChallengeFinishedNotification(content::kTermChallengeComplete, c.title);
    };
}

}  // namespace game
