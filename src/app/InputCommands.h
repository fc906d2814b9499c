#pragma once
// Driver commands that act as the player's finger and keys:
//   pointer down X Y | pointer move X Y | pointer up | tap X Y | key NAME [down|up] | type TEXT
// Positions are pixels from the bottom-left. tap and a key press without down/up
// run the two frames their press and release take, so the next line sees the result.
namespace app {
class Driver;
void AddInputCommands(Driver& driver);
}  // namespace app
