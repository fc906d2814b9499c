#include <malloc.h>

#include "app/App.h"

int main(int argc, char** argv) {
    // Large blocks (textures, buffers, font files at load) come from and go
    // back to the system: by default glibc raises this threshold at the first
    // large free and keeps later ones in the heap, where the holes they leave
    // stay resident. Two arenas serve the few threads that allocate.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 2);
    return app::Main(argc, argv);
}
