// The Euclid numbers of mordan: the product of the first k primes plus one.
#pragma once

#include <cstdint>

#include "numero/numero.h"

// The first thirty primes, the factors of the running product.
inline constexpr std::uint8_t FIRST_PRIMES[30] = {2,  3,  5,  7,  11, 13,  17,  19,  23,  29,
                                                  31, 37, 41, 43, 47, 53,  59,  61,  67,  71,
                                                  73, 79, 83, 89, 97, 101, 103, 107, 109, 113};

// One line's number: `sum` is multiplied by `prime` (set into `hlp`) and `big`
// becomes the new `sum` plus `jedna` (which holds 1).
void next_euclid(std::uint8_t prime, numero* hlp, numero* sum, numero* big, numero* jedna);
