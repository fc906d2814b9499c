/*
 * Builds the shared dispatcher once, even when several threads ask together.
 */
#include "core/EventDispatcher.h"

namespace Vantor::Core {

GlobalEventDispatcher& GlobalEventDispatcher::GlobalInstance() {
    static GlobalEventDispatcher* instance = new GlobalEventDispatcher();
    return *instance;
}

}  // namespace Vantor::Core
