// The library's heap: blocks of up to two pointers (digits, list nodes, the
// shortest decimal texts) from the small-block heap, whose chunks come from the
// C heap; larger blocks straight from the C heap.
#include "numero/heap.h"

#include <cstdlib>

#include "numero/small_block_heap.h"

namespace {

// Constant-initialised and never destroyed: a number released after the end
// of main still finds its heap. Its chunks go back to the system with the process.
constinit small_block_heap small_blocks{
    {[](std::size_t size) { return std::malloc(size); }, [](void* chunk) { std::free(chunk); }}};

}  // namespace

void* heap_alloc(std::size_t size) {
    if (size <= small_block_heap::largest) return small_blocks.alloc(size);
    return std::malloc(size);
}

void heap_free(void* block) {
    if (block == nullptr) return;
    if (!small_blocks.release(block)) std::free(block);
}
