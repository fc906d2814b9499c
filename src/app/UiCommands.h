#pragma once
// Driver access to the screens: `press NAME` (a click at the centre of the named
// visible widget, through the same hit test the mouse uses; it runs the two
// frames of the press and release) and the `ui` branch of the dump.
namespace app {
class Driver;
void AddUiCommands(Driver& driver);
}  // namespace app
