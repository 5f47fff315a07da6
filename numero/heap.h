// The library's heap: every list node, digit block and decimal text comes from
// here. A null result is the caller's to turn into vertex::allocerr().
#pragma once

#include <cstddef>

// A block of `size` bytes, or null when the heap refuses.
void* heap_alloc(std::size_t size);

// Releases a block from heap_alloc (null is ignored).
void heap_free(void* block);
