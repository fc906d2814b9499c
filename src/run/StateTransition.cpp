#include "run/StateTransition.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace {
std::function<void(int)>& Handler() {
    static std::function<void(int)> handler;
    return handler;
}
}  // namespace

void StateTransition::SetScreenManager(std::function<void(int state)> changeState) {
    Handler() = std::move(changeState);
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
