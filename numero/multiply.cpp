// Long multiplication: one row per digit of the receiver, added into an accumulator.
#include "numero/digits.h"
#include "numero/numero.h"

namespace {

// One row: acc += row * a * sys^k, the accumulator's cursor stepped to its
// digit k from the head, the carry settled up to the accumulator's end, and a
// carry left at the end appended to `mezi`, whose list acc is.
void add_row(numero& mezi, vertex& acc, vertex& row, duble a, duble k, duble sys) {
    row.start();
    acc.start();
    for (duble l = 0; l < k; ++l) acc.move();
    byte* aktc = as_digit(acc.get());
    byte* aktb = as_digit(row.get());
    bool overa = !aktc;
    bool overb = !aktb;
    duble b = 0;
    while (!overa || !overb) {
        if (overa) {
            aktc = new_digit(0);
            acc.addl(aktc);
        }
        duble c = overb ? duble{*aktc} + b : duble{*aktb} * a + *aktc + b;
        b = 0;
        if (c >= sys) {
            b = c / sys;
            c -= b * sys;
        }
        *aktc = static_cast<byte>(c);
        if (!overb && !(aktb = as_digit(row.get()))) overb = true;
        if (!overa && !(aktc = as_digit(acc.get()))) overa = true;
    }
    if (b != 0) mezi.add(static_cast<byte>(b));
}

}  // namespace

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
        add_row(mezi, mezi.cisla, i->cisla, *akta, k, sys);
        akta = as_digit(cisla.get());
        ++k;
    }
    copy(&mezi);
    setsign(static_cast<std::int8_t>(sa * sb));  // also on a zero product
}
