// lumbra's routines: the Fermat residue and the window tests built on it, in
// unsigned 32-bit machine arithmetic.
#pragma once

#include <cstdint>

typedef std::uint32_t cele;

// a^(p - 1) mod p by runs of squarings, one run per set bit of p - 1, highest
// first, each rebuilt from a mod p. Products wrap modulo 2^32 before each
// reduction, so the residue is exact only while p <= 65536. 1 for p = 1.
// Needs 1 <= p <= 2^31.
cele ferm(cele a, cele p);

// 1 when ferm(a, p) = 1 for every base a in [p/4, p/2 + p/4), else 0.
std::int16_t isprime(cele p);

// 1 when ferm(a, p) = 1 for every base a in [p/2 - d, p/2 + d), else 0. A window
// that would begin below zero (d > p/2) is cut to the bases 1 ... p - 1.
std::int16_t isprime(cele p, cele d);
