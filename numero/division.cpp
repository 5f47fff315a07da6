// Division and remainder by repeated subtraction of the shifted divisor.
//
// Each pass subtracts the shifted divisor j from the receiver's magnitude until
// it goes below zero (magnitude::subtract_while_positive). The quotient grows
// by mm = radix^(m - 1) per subtraction, as repeated plus() of mm would leave
// it, in one sum of the pass's count. The last subtraction leaves the receiver
// as minus() would have, negative and trimmed, before plus() undoes it.
#include "numero/magnitude.h"
#include "numero/numero.h"

std::int32_t numero::divisor_digits() {
    std::int32_t count = 0;
    bool zero = true;
    cisla.start();
    while ((num = as_digit(cisla.get()))) {
        ++count;
        if (*num != 0) zero = false;
    }
    // A zero with high zero digits is zero too: subtracting it would never end.
    return zero ? 0 : count;
}

// Inline: divide() is its one caller, and tessik's passes are short.
inline std::int32_t numero::divide_pass(numero* i, numero& j, numero* d, numero& mm) {
    j.copy(i);
    j.setsign(1);
    if (d) mm.insert(1);
    const std::int32_t n = i->mist();
    const std::int32_t m = mist() - n;
    // j = |i| * radix^(m - 1) and mm = radix^(m - 1); both unshifted for m <= 1.
    for (std::int32_t k = 1; k < m; ++k) {
        j.addl(0);
        if (d) mm.addl(0);
    }
    const magnitude::pass_result p = magnitude::subtract_while_positive(cisla, j.cisla, SystemSize);
    if (d) magnitude::add_units(d->cisla, m > 1 ? m - 1 : 0, p.count, SystemSize);  // count * mm
    if (!p.below) return 0;  // j is zero: divisor_digits() keeps such a divisor out
    // |j| - |x| with the sign of -j, as minus() leaves it; then undone.
    sign = -1;
    clean();
    plus(&j);
    if (d) d->minus(&mm);
    return m;
}

void numero::divide(numero* i, bool keep_quotient) {
    if (i == this) return on_copy(keep_quotient ? &numero::deleno : &numero::modulo);
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    numero j(SystemSize);
    numero d(SystemSize);
    numero mm(SystemSize);
    // The quotient's sign, or the remainder's: the dividend's.
    const std::int8_t savesgn = static_cast<std::int8_t>(keep_quotient ? sign * i->sign : sign);
    sign = 1;
    std::int32_t m = i->divisor_digits();  // a zero divisor: no pass
    while (m > 0) m = divide_pass(i, j, keep_quotient ? &d : nullptr, mm);
    if (keep_quotient) copy(&d);
    setsign(savesgn);  // a zero divisor leaves the quotient zero with this sign
}

void numero::deleno(numero* i) {
    divide(i, true);
}

void numero::modulo(numero* i) {
    divide(i, false);
}
