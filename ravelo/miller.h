// The Miller-Rabin trial on big numbers and the modular power it is built on.
#pragma once

#include <cstdint>

#include "numero/numero.h"

// s = a^m mod p by runs of doublings, largest first; one "." per doubling step.
// s = 1 when m <= 0. `s` must differ from a, m and p; a, m and p are not changed.
void ferm(numero* a, numero* m, numero* p, numero* s);

// One Miller-Rabin trial of the odd p > 100 with a clock-seeded base, narrated on
// standard output: 1 when p passes, 0 when it is shown composite.
std::int16_t rmtest(numero* p);
