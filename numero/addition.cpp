// Signed addition and subtraction: one column loop over the two magnitudes.
#include "numero/digits.h"
#include "numero/numero.h"

void numero::plus(numero* i) {
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    const std::int8_t sa = sign;
    const std::int8_t sb = i->sign;
    // The multiplier +1 falls on the larger magnitude, whose sign the result takes.
    std::int8_t ma = sa;
    std::int8_t mb = sb;
    if (sa == sb) {
        ma = mb = 1;
    } else if (sa == 1) {
        i->chngsign();
        const std::int16_t c = vetsi(i);
        i->chngsign();
        if (c == -1) {
            sign = -1;
            ma = -1;
            mb = 1;
        }
    } else {
        chngsign();
        const std::int16_t c = vetsi(i);
        chngsign();
        if (c == 1) {
            ma = 1;
            mb = -1;
        } else if (c == -1) {
            sign = 1;
        }
    }
    cisla.start();
    i->cisla.start();
    byte* akta = as_digit(cisla.get());
    byte* aktb = as_digit(i->cisla.get());
    bool overa = !akta;
    bool overb = !aktb;
    buble b = 0;
    while (!overa || !overb) {
        if (overa) {
            akta = new_digit(0);
            cisla.addl(akta);
        }
        const byte ata = *akta;  // a digit appended just now is 0
        const byte atb = overb ? 0 : *aktb;
        buble a = ata * ma + atb * mb + b;
        b = 0;
        if (a < 0) b = -1;
        if (a >= SystemSize) b = 1;
        a -= b * SystemSize;
        *akta = static_cast<byte>(a);
        if (!overa && !(akta = as_digit(cisla.get()))) overa = true;
        if (!overb && !(aktb = as_digit(i->cisla.get()))) overb = true;
    }
    if (b == 1) add(1);
    clean();
}

void numero::minus(numero* i) {
    i->chngsign();
    plus(i);
    i->chngsign();
}
