// quenby's routines: the modular power and one Miller-Rabin trial, both in
// unsigned 32-bit machine arithmetic.
#pragma once

#include <cstdint>

typedef std::uint32_t prime;

// a^m mod p by runs of squarings, one run per set bit of m, highest first, each
// rebuilt from a mod p. Products wrap modulo 2^32 before each reduction, so the
// result is the true power only while p <= 65536. Returns 1 for m = 0, unreduced.
// Needs p >= 1 and m < 2^31.
prime ferm(prime a, prime m, prime p);

// One Miller-Rabin trial of p with a base drawn from the freshly seeded
// generator: 1 when p passes (probably prime), 0 when p is shown composite.
// Needs an odd p > 100.
std::int16_t rmtest(prime p);
