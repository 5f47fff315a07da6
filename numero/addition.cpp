// Signed addition and subtraction: one column loop over the two magnitudes.
#include "numero/digits.h"
#include "numero/numero.h"

void numero::plus(numero* i) {
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    const buble sys = SystemSize;
    const std::int8_t sb = i->sign;
    // Equal signs add the magnitudes; different signs take |i| from |this| and,
    // should that go below zero, negate the digits: the larger magnitude decides the sign.
    const buble mb = sign == sb ? 1 : -1;
    cisla.start();
    i->cisla.start();
    byte* akta = as_digit(cisla.get());
    byte* aktb = as_digit(i->cisla.get());
    buble b = 0;
    while (akta && aktb) {
        const buble a = *akta + *aktb * mb + b;
        b = a < 0 ? -1 : (a >= sys ? 1 : 0);
        *akta = static_cast<byte>(a - b * sys);
        akta = as_digit(cisla.get());
        aktb = as_digit(i->cisla.get());
    }
    // The operand has ended: a carry or borrow runs on; the rest is unchanged.
    while (akta && b != 0) {
        const buble a = *akta + b;
        b = a < 0 ? -1 : (a >= sys ? 1 : 0);
        *akta = static_cast<byte>(a - b * sys);
        akta = as_digit(cisla.get());
    }
    // The receiver has ended: its new digits start as 0.
    while (aktb) {
        const buble a = *aktb * mb + b;
        b = a < 0 ? -1 : (a >= sys ? 1 : 0);
        akta = new_digit(static_cast<byte>(a - b * sys));
        cisla.addl(akta);
        aktb = as_digit(i->cisla.get());
    }
    if (b == 1) add(1);
    if (b == -1) {
        // |this| < |i|: the digits hold radix^n - (|i| - |this|); negate them.
        sign = sb;
        cisla.start();
        b = 0;
        while ((akta = as_digit(cisla.get()))) {
            const buble a = b - *akta;
            b = a < 0 ? -1 : 0;
            *akta = static_cast<byte>(a - b * sys);
        }
    }
    clean();
}

void numero::minus(numero* i) {
    i->chngsign();
    plus(i);
    i->chngsign();
}
