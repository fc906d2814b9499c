#pragma once
// What the controller does when the catalogue marks a daily challenge
// complete: the main menu's challenges badge bounces and the challenge
// notification names it.
class GameState;

namespace game {

// Sets the catalogue's completion callback; call it before each LoadData,
// whose check may already complete challenges.
void WatchChallengeCompletions(GameState& gs);

}  // namespace game
