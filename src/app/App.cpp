#include "app/App.h"

#include <cstdio>

namespace app {
int Main(int, char**) {
    std::puts("skate: booting headless (the window is not built yet)");
    return 0;
}
}  // namespace app
