#include "game/UIDeck.h"

void UIDeck::Bind(engine::LayoutBinder& layout) {
    // The deck has no code of its own; its entries must be there all the same.
    for (const char* b : {"ButtonCharacter", "ButtonTrick", "ButtonMainMenu", "ButtonBoard", "ButtonMap"})
        layout.Bind<engine::Button>(b);
}
