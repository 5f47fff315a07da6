// The decimal text of a number, for the tests of the folders that link the
// big-number library.
#pragma once

#include <string>

#include "numero/numero.h"
#include "numero/numero_text.h"

// The text of `n->out()`, whose block is released.
inline std::string decimal_text(numero* n) {
    const numero_text text(n->out());
    return text.c_str();
}
