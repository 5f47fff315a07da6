// Radix conversion and decimal text.
#include <cstddef>

#include "numero/digits.h"
#include "numero/numero.h"

void numero::convert(std::int16_t sys) {
    const std::int8_t savesign = sign;
    // Evaluate the digits as a polynomial in the old radix, computing in the new one.
    numero i(sys);
    numero j(sys);
    numero k(sys);
    numero savesys(sys);
    savesys.insert(SystemSize);
    i.add(0);
    j.add(1);
    cisla.start();
    while ((num = as_digit(cisla.get()))) {
        k.insert(*num);
        k.krat(&j);
        i.plus(&k);
        j.krat(&savesys);
    }
    copy(&i);
    setsign(savesign);
}

byte* numero::out() {
    numero i;
    const std::int32_t isign = sign < 0 ? 1 : 0;
    i.copy(this);
    i.convert(10);
    const std::int32_t n = i.mist();
    // Sized in size_t: a 16-bit size would overflow from 65534 digits on.
    const std::size_t size = static_cast<std::size_t>(n) + static_cast<std::size_t>(isign) + 1;
    auto* hlp = static_cast<byte*>(heap_alloc(size));
    if (!hlp) vertex::allocerr();
    std::int32_t m = n + isign;
    hlp[m] = 0;
    i.cisla.start();
    while ((i.num = as_digit(i.cisla.get()))) hlp[--m] = static_cast<byte>(48 + *i.num);
    if (isign) hlp[0] = 45;
    return hlp;
}
