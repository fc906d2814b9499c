#include "run/StateTransition.h"

#include <string>

#include "core/Seam.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace {
seams::Hook<void(int)>& Handler() {
    static seams::Hook<void(int)> handler{"StateTransition.screenManager"};
    return handler;
}
}  // namespace

void StateTransition::SetScreenManager(std::function<void(int state)> changeState) {
    // The manager of the scene hands it in at creation and takes it back when it goes.
    if (changeState)
        Handler().Wire(std::move(changeState));
    else
        Handler().Unwire();
}

void StateTransition::Request(int state) {
    if (Handler())
        Handler()(state);
    else
        engine::Log::Warning("StateTransition: no screen manager for state " + std::to_string(state));
}

int StateTransition::Bind(engine::Button& button) const {
    int state = selection;
    return button.AddClickHandler([state] { Request(state); });
}
