// Long multiplication: one row per digit of the receiver, added into an accumulator.
#include "numero/digits.h"
#include "numero/numero.h"

void numero::krat(numero* i) {
    if (i == this) return on_copy(&numero::krat);
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    numero mezi(SystemSize);
    const std::int8_t sa = sign;
    const std::int8_t sb = i->sign;
    const duble sys = static_cast<duble>(SystemSize);
    duble k = 0;
    cisla.start();
    byte* akta = as_digit(cisla.get());
    while (akta) {
        i->cisla.start();
        mezi.cisla.start();
        for (duble l = 0; l < k; ++l) mezi.cisla.move();
        byte* aktc = as_digit(mezi.cisla.get());
        byte* aktb = as_digit(i->cisla.get());
        bool overa = !aktc;
        bool overb = !aktb;
        duble b = 0;
        while (!overa || !overb) {
            if (overa) {
                aktc = new_digit(0);
                mezi.cisla.addl(aktc);
            }
            duble a = overb ? duble{*aktc} + b : duble{*aktb} * *akta + *aktc + b;
            b = 0;
            if (a >= sys) {
                b = a / sys;
                a -= b * sys;
            }
            *aktc = static_cast<byte>(a);
            if (!overb && !(aktb = as_digit(i->cisla.get()))) overb = true;
            if (!overa && !(aktc = as_digit(mezi.cisla.get()))) overa = true;
        }
        if (b != 0) mezi.add(static_cast<byte>(b));
        akta = as_digit(cisla.get());
        ++k;
    }
    copy(&mezi);
    setsign(static_cast<std::int8_t>(sa * sb));  // also on a zero product
}
