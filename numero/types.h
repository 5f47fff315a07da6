// The library's digit and column types, below the number class and the layers
// that work on its digits.
#pragma once

#include <cstdint>

typedef std::uint8_t byte;    // a digit, and a character of the decimal text
typedef std::int32_t buble;   // a signed column value, carry or borrow
typedef std::uint32_t duble;  // an unsigned column value or count
