// Division and remainder by repeated subtraction of the shifted divisor.
#include "numero/digits.h"
#include "numero/numero.h"
#include "numero/tally.h"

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

void numero::deleno(numero* i) {
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    numero j(SystemSize);
    numero d(SystemSize);
    numero mm(SystemSize);
    const std::int8_t savesgn = static_cast<std::int8_t>(sign * i->sign);
    sign = 1;
    std::int32_t m = i->divisor_digits();
    while (m > 0) {
        j.copy(i);
        j.setsign(1);
        mm.insert(1);
        m = mist() - i->mist();
        // j = |i| * radix^(m - 1) and mm = radix^(m - 1); both unshifted for m <= 1.
        for (std::int32_t k = 1; k < m; ++k) {
            j.addl(0);
            mm.addl(0);
        }
        std::uint32_t count = 0;
        while (sign == 1) {
            minus(&j);
            d.plus(&mm);
            ++count;
        }
        tally_subtractions(count);
        plus(&j);  // undo the subtraction that went below zero
        d.minus(&mm);
    }
    copy(&d);
    setsign(savesgn);  // a zero divisor leaves the quotient zero with this sign
}

void numero::modulo(numero* i) {
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    numero j(SystemSize);
    const std::int8_t savesgn = sign;
    sign = 1;
    std::int32_t m = i->divisor_digits();  // a zero divisor changes nothing
    while (m > 0) {
        j.copy(i);
        j.setsign(1);
        m = mist() - i->mist();
        for (std::int32_t k = 1; k < m; ++k) j.addl(0);
        std::uint32_t count = 0;
        while (sign == 1) {
            minus(&j);
            ++count;
        }
        tally_subtractions(count);
        plus(&j);  // undo the subtraction that went below zero
    }
    setsign(savesgn);
}
