#pragma once
// The economy in the assembled game: the desktop advert's configuration
// ("adverts": mode show|complete|nofill, connectSeconds, countdownSeconds),
// and the driver's `ad complete|cancel|nofill` (answers the advert showing),
// `purchase ID` (a store request as a screen makes it) and the "advert"
// dump branch (the advert showing and the counts per placement).
namespace engine {
class Scene;
}
class GameState;

namespace app {
class Driver;
void AddEconomy(engine::Scene& scene, GameState& game, Driver* driver);
}  // namespace app
