// Internal helpers shared by the library's sources: digit blocks and their values.
#pragma once

#include "numero/heap.h"
#include "numero/types.h"
#include "numero/vertex.h"

// A new one-byte digit block holding `value`; the out-of-memory stop on failure.
inline byte* new_digit(byte value) {
    auto* block = static_cast<byte*>(heap_alloc(1));
    if (!block) vertex::allocerr();
    *block = value;
    return block;
}

// The digit a list walk yielded, as a digit pointer (null at the end).
inline byte* as_digit(otype object) {
    return static_cast<byte*>(object);
}
