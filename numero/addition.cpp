// Signed addition and subtraction: the sign dispatch onto the magnitudes.
//
// With equal signs the magnitudes are added. With different signs |i| is taken
// from |this|; when the last column borrows, |i| was the larger, and negating the
// digits gives |i| - |this| with the sign of i. This is the result a comparison
// of the magnitudes before the walk would choose, without a second walk: in a
// division every subtraction but the last of a pass ends without a borrow.
#include "numero/magnitude.h"
#include "numero/numero.h"

void numero::plus(numero* i) {
    if (i == this) return on_copy(&numero::plus);
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    const buble sys = SystemSize;
    if (sign == i->sign) {
        if (magnitude::combine<magnitude::add_column>(cisla, i->cisla, sys) != 0) add(1);
    } else if (magnitude::combine<magnitude::subtract_column<buble>>(cisla, i->cisla, sys) != 0) {
        // |this| < |i|: the digits hold radix^n - (|i| - |this|).
        sign = i->sign;
        magnitude::negate(cisla, sys);
    }
    clean();
}

void numero::minus(numero* i) {
    if (i == this) return on_copy(&numero::minus);
    i->chngsign();
    plus(i);
    i->chngsign();
}
