// The decimal text of a number, for the tests of the folders that link the
// big-number library.
#pragma once

#include <string>

#include "numero/heap.h"
#include "numero/numero.h"

// The text of `n->out()`, whose block is released.
inline std::string decimal_text(numero* n) {
    byte* text = n->out();
    std::string s(reinterpret_cast<const char*>(text));
    heap_free(text);
    return s;
}
