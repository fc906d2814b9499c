#pragma once
// The device's system memory, which sets the detail level of a first launch.

namespace game {

// MemTotal of /proc/meminfo in MB (1024 × 1024 bytes); 0 when it cannot be read.
int SystemMemoryMB();
// Tests: pretend the device has this much (0 reads the device again).
void SetSystemMemoryForTests(int megabytes);

}  // namespace game
