// The library's heap: the C heap.
#include "numero/heap.h"

#include <cstdlib>

void* heap_alloc(std::size_t size) {
    return std::malloc(size);
}

void heap_free(void* block) {
    std::free(block);
}
