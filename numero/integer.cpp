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
    cisla.start();
    i->cisla.start();
    byte* akta = as_digit(cisla.get());
    byte* aktb = as_digit(i->cisla.get());
    bool overa = !akta;
    bool overb = !aktb;
    while (!overa || !overb) {
        if (overa) {
            akta = new_digit(0);
            cisla.addl(akta);
        }
        *akta = overb ? 0 : *aktb;
        if (!overa && !(akta = as_digit(cisla.get()))) overa = true;
        if (!overb && !(aktb = as_digit(i->cisla.get()))) overb = true;
    }
    clean();
}
