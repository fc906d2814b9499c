/*
 * Reads total memory from /proc/meminfo once and lets a test value take its place.
 */
#include "game/DeviceMemory.h"

#include <cstdio>
#include <cstring>

namespace game {
namespace {
int overrideMB = 0;

int ReadMemInfo() {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "MemTotal:", 9) == 0) {
            if (std::sscanf(line + 9, "%lld", &kb) != 1) kb = 0;
            break;
        }
    }
    std::fclose(f);
    // The file counts in kB and the division truncates: 8000000 kB gives 7812 MB.
    return kb > 0 ? static_cast<int>(kb / 1024) : 0;
}
}  // namespace

int SystemMemoryMB() {
    if (overrideMB > 0) return overrideMB;
    // Read on the first call without an override; a failed read's 0 is kept too.
    static const int mb = ReadMemInfo();
    return mb;
}

void SetSystemMemoryForTests(int megabytes) {
    overrideMB = megabytes;
}

}  // namespace game
