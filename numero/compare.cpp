// Three-way comparison. Built twice: by default a number without digits is the
// shortest of all; with NUMERO_EMPTY_EQUALS_ZERO it compares like the digit 0.
#include <cassert>

#include "numero/digits.h"
#include "numero/numero.h"

namespace {

// End-of-walk state: 0 while both have digits, -1 when only the receiver ran
// out, 1 when only the operand did, 2 when both did.
std::int16_t walk_state(const byte* akta, const byte* aktb) {
    if (!akta && !aktb) return 2;
    if (!akta) return -1;
    if (!aktb) return 1;
    return 0;
}

}  // namespace

std::int16_t numero::vetsi(numero* i) {
    if (i == this) return 0;                    // a number equals itself
    if (SystemSize != i->SystemSize) return 2;  // nothing compared
    const std::int16_t sa = sign;
    const std::int16_t sb = i->sign;
    if (sa == 1 && sb == -1) return 1;  // the signs alone decide, zeros included
    if (sa == -1 && sb == 1) return -1;
    cisla.start();
    i->cisla.start();
    std::int16_t v = 0;
    byte* akta = as_digit(cisla.get());
    byte* aktb = as_digit(i->cisla.get());
#ifdef NUMERO_EMPTY_EQUALS_ZERO
    std::int16_t over = 0;  // a missing first digit reads as 0
    byte zero = 0;
    if (!akta) akta = &zero;
    if (!aktb) aktb = &zero;
#else
    std::int16_t over = walk_state(akta, aktb);
#endif
    while (over == 0) {
        assert(akta && aktb);  // the walk ends at the shorter number's last digit
        if (*akta > *aktb) v = 1;
        if (*akta < *aktb) v = -1;
        akta = as_digit(cisla.get());
        aktb = as_digit(i->cisla.get());
        over = walk_state(akta, aktb);
    }
    std::int16_t result = over == 2 ? v : over;
    if (sa < 0) result = static_cast<std::int16_t>(-result);
    return result;
}
