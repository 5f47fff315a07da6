// Signed addition and subtraction in one walk over the two magnitudes.
//
// With equal signs the magnitudes are added. With different signs |i| is taken
// from |this|; when the last column borrows, |i| was the larger, and negating the
// digits gives |i| - |this| with the sign of i. This is the result a comparison
// of the magnitudes before the walk would choose, without a second walk: in a
// division every subtraction but the last of a pass ends without a borrow.
#include "numero/digits.h"
#include "numero/numero.h"

namespace {

// One column of an addition: the digit of `a` (below 2 * sys) and the carry out.
inline byte add_column(buble a, buble sys, buble& b) {
    b = a >= sys ? 1 : 0;
    return static_cast<byte>(a - (b ? sys : 0));
}

// One column of a subtraction: the digit of `a` (at least -sys) and the borrow out.
inline byte sub_column(buble a, buble sys, buble& b) {
    b = a < 0 ? -1 : 0;
    return static_cast<byte>(a + (b ? sys : 0));
}

}  // namespace

void numero::plus(numero* i) {
    if (i == this) return on_copy(&numero::plus);
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    const buble sys = SystemSize;
    const std::int8_t sb = i->sign;
    const bool adding = sign == sb;
    cisla.start();
    i->cisla.start();
    byte* akta = as_digit(cisla.get());
    byte* aktb = as_digit(i->cisla.get());
    buble b = 0;
    // The common columns, with both cursors held in locals.
    vertex::order* ca = cisla.cursor();
    vertex::order* cb = i->cisla.cursor();
    if (adding) {
        while (akta && aktb) {
            *akta = add_column(*akta + *aktb + b, sys, b);
            akta = as_digit(vertex::get_at(ca));
            aktb = as_digit(vertex::get_at(cb));
        }
    } else {
        while (akta && aktb) {
            *akta = sub_column(*akta - *aktb + b, sys, b);
            akta = as_digit(vertex::get_at(ca));
            aktb = as_digit(vertex::get_at(cb));
        }
    }
    cisla.seek(ca);
    i->cisla.seek(cb);
    // The operand has ended: a carry or borrow runs on; the rest is unchanged.
    while (akta && b != 0) {
        *akta = adding ? add_column(*akta + b, sys, b) : sub_column(*akta + b, sys, b);
        akta = as_digit(cisla.get());
    }
    // The receiver has ended: its new digits start as 0.
    while (aktb) {
        const byte digit = adding ? add_column(*aktb + b, sys, b) : sub_column(b - *aktb, sys, b);
        akta = new_digit(digit);
        cisla.addl(akta);
        aktb = as_digit(i->cisla.get());
    }
    if (b == 1) add(1);
    if (b == -1) {
        // |this| < |i|: the digits hold radix^n - (|i| - |this|); negate them.
        sign = sb;
        cisla.start();
        b = 0;
        while ((akta = as_digit(cisla.get()))) *akta = sub_column(b - *akta, sys, b);
    }
    clean();
}

void numero::minus(numero* i) {
    if (i == this) return on_copy(&numero::minus);
    i->chngsign();
    plus(i);
    i->chngsign();
}
