// The Fermat residue and the Fermat tests of tessik, on big numbers.
#pragma once

#include <cstdint>

#include "numero/numero.h"

// out = a^(p-1) mod p (1 for p = 1), in the radix of `out`, which must exceed 2
// and equal that of `a` and `p`. Needs a >= 0, p >= 1 and `out` distinct from
// both; `a` and `p` are not changed.
void ferm(numero* out, numero* a, numero* p);

// 1 when every even base a with 2 <= a < p gives the residue 1, else 0.
// Every composite p is rejected; 1 is the only accepted non-prime.
std::int16_t isprime(numero* p);

// 1 when every base a = 1, 1 + s, 1 + 2s, ... below p gives the residue 1,
// else 0. Needs s >= 1.
std::int16_t isprime(numero* p, std::int32_t s);
