#pragma once
// The driver's `carousel` branch: for the skater, board and trick screens,
// whether each is up, the item in view (index and product id), the offset,
// velocity and drag of its carousel.
class GameState;
namespace app {
class Driver;
void AddCarouselBranch(Driver& driver, GameState* game);
}  // namespace app
