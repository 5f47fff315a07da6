// The library's heap as the C heap alone: every block a malloc block, so that
// valgrind and the sanitizers see each one (SUITE_SMALL_BLOCK_HEAP=OFF, and the
// object library c_heap that takes heap.cpp's place in a program).
#include <cstdlib>

#include "numero/heap.h"

void* heap_alloc(std::size_t size) {
    return std::malloc(size);
}

void heap_free(void* block) {
    std::free(block);
}
