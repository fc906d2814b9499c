#include "game/ChallengeNotices.h"

#include <string>

#include "content/DailyChallenges.h"
#include "engine/core/Ref.h"
#include "game/GameState.h"
#include "game/GameUI.h"

namespace game {

void WatchChallengeCompletions(GameState& gs) {
    if (!gs.data) return;
    engine::Ref<GameState> ref(&gs);
    gs.data->onChallengeCompleted = [ref](const content::Challenge& c, int) {
        GameState* g = ref.get();
        if (!g) return;
        g->challengesBadgeOn = true;
        if (g->gameUI) g->gameUI->ShowChallengeFinishedNotification(content::kTermChallengeComplete, c.title);
    };
}

}  // namespace game
