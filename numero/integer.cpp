// Conversion between numbers and signed 32-bit integers, and copying.
#include "numero/digits.h"
#include "numero/numero.h"

void numero::insert(std::int32_t in) {
    const duble sys = static_cast<duble>(SystemSize);
    delall();
    duble hlp = 0;
    if (in > 0) {
        sign = 1;
        hlp = static_cast<duble>(in);
    } else if (in < 0) {
        sign = -1;
        hlp = 0u - static_cast<duble>(in);  // magnitude; -2^31 gives 2^31
    }
    if (hlp == 0) {
        add(0);  // zero is the single digit 0; its sign stays as it was
        return;
    }
    while (hlp != 0) {
        add(static_cast<byte>(hlp % sys));
        hlp /= sys;
    }
}

std::int32_t numero::resert() {
    const duble sys = static_cast<duble>(SystemSize);
    duble hlp = 0;
    duble i = 1;  // the weight of the current digit, modulo 2^32
    cisla.start();
    while ((num = as_digit(cisla.get()))) {
        hlp += i * *num;
        i *= sys;
    }
    if (sign < 0) hlp = 0u - hlp;
    return static_cast<std::int32_t>(hlp);
}

void numero::on_copy(void (numero::*op)(numero*)) {
    numero t;
    t.copy(this);
    (this->*op)(&t);
}

void numero::copy(numero* i) {
    if (i == this) return;  // a copy of itself changes nothing
    setsign(i->sign);
    SystemSize = i->SystemSize;
    // Both walks on cursors held in locals: the common digits overwritten, the
    // number's surplus digits set to 0, i's further digits appended as new blocks.
    cisla.start();
    i->cisla.start();
    vertex::order* ca = cisla.cursor();
    vertex::order* cb = i->cisla.cursor();
    byte* akta = as_digit(vertex::get_at(ca));
    byte* aktb = as_digit(vertex::get_at(cb));
    for (; akta && aktb; akta = as_digit(vertex::get_at(ca)), aktb = as_digit(vertex::get_at(cb))) {
        *akta = *aktb;
    }
    for (; akta; akta = as_digit(vertex::get_at(ca))) *akta = 0;
    for (; aktb; aktb = as_digit(vertex::get_at(cb))) {
        akta = new_digit(0);
        cisla.addl(akta);
        *akta = *aktb;
    }
    clean();
}
