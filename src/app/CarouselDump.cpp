/*
 * Registers one driver branch that reports the carousels of the skater, board and trick screens.
 * Each time the branch is asked for, it finds the panels through the controller's UI and builds a
 * new object keyed by screen name. Screens that are not found are left out, and without a
 * controller or UI the result is an empty object.
 */
#include "app/CarouselDump.h"

#include <string>

#include "app/Driver.h"
#include "core/JsonValue.h"
#include "engine/core/Ref.h"
#include "game/GameState.h"
#include "screens/UIBoard.h"
#include "screens/UICharacter.h"
#include "screens/UITrick.h"

namespace app {
namespace {
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

// The part common to the three screens. The product id is passed in because the carousel is only
// asked for an index, and the item lists belong to the screens.
JsonObject Carousel(const engine::Widget& screen, const screens::ItemCarousel& c, const std::string& iap_id) {
    JsonObject o;
    o.Set("shown", JsonValue(screen.activeInHierarchy()));
    o.Set("inView", JsonValue(c.inView()));
    o.Set("iap_id", JsonValue(iap_id));
    o.Set("count", JsonValue(c.count()));
    o.Set("offset", JsonValue(c.offset()));
    o.Set("velocity", JsonValue(c.velocity()));
    o.Set("dragging", JsonValue(c.dragging()));
    return o;
}

// The product id at index i, or an empty string when i is outside the list: with three items, both
// -1 and 3 give an empty string. The size is cast to int so that a negative index is compared as
// signed.
template <class Items>
std::string InView(const Items& items, int i) {
    return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<size_t>(i)].iap_id : std::string();
}
}  // namespace

void AddCarouselBranch(Driver& driver, GameState* game) {
    // Captured by value in the branch, which tests it on every call, since the driver may ask
    // after the controller has gone.
    engine::Ref<GameState> ref(game);
    driver.AddBranch("carousel", [ref] {
        JsonObject out;
        GameUI* ui = ref ? ref->gameUI : nullptr;
        if (!ui) return JsonValue(std::move(out));
        for (const char* name : {"UICharacter", "UIBoard"})
            if (auto* s = ui->panelAs<screens::UIItemShop>(name))
                out.Set(name, JsonValue(Carousel(*s, s->carousel(), InView(s->items(), s->carousel().inView()))));
        // Handled apart from the loop because its items come from shopItems and it adds the
        // selected trick's id.
        if (auto* t = ui->panelAs<screens::UITrick>("UITrick")) {
            JsonObject o = Carousel(*t, t->carousel(), InView(t->shopItems, t->carousel().inView()));
            o.Set("selectedTrickId", JsonValue(t->selectedTrickId));
            out.Set("UITrick", JsonValue(std::move(o)));
        }
        return JsonValue(std::move(out));
    });
}

}  // namespace app
