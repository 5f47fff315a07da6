// The operator layer: thin wrappers around the named operations. Arithmetic
// changes the left operand and returns its address; comparisons give 1 or 0.
// A 32-bit operand becomes a radix-256 temporary for the call.
#include "numero/numero.h"

// Gives the named operations operator syntax, with the result left in the receiver: x + 1 changes
// x itself. The six comparisons each test vetsi() for the exact results they accept instead of
// negating one another. The 2 that vetsi() gives for different radices therefore makes all six
// answer 0, so neither == nor != holds between such numbers.
numero* numero::operator=(numero* a) {
    copy(a);
    return this;
}

numero* numero::operator=(std::int32_t a) {
    insert(a);  // keeps the receiver's radix
    return this;
}

numero* numero::operator+(numero* a) {
    plus(a);
    return this;
}

// The temporary is built in radix 256, so the sum takes effect only when the receiver has that
// radix too.
numero* numero::operator+(std::int32_t a) {
    numero t;
    t.insert(a);
    plus(&t);
    return this;
}

numero* numero::operator-(numero* a) {
    minus(a);
    return this;
}

numero* numero::operator-(std::int32_t a) {
    numero t;
    t.insert(a);
    minus(&t);
    return this;
}

numero* numero::operator*(numero* a) {
    krat(a);
    return this;
}

// krat() multiplies the signs after trimming, and a fresh t keeps +1 for 0, so -5 * 0 in radix 256
// leaves a zero with sign -1.
numero* numero::operator*(std::int32_t a) {
    numero t;
    t.insert(a);
    krat(&t);
    return this;
}

numero* numero::operator/(numero* a) {
    deleno(a);
    return this;
}

numero* numero::operator/(std::int32_t a) {
    numero t;
    t.insert(a);
    deleno(&t);
    return this;
}

numero* numero::operator%(numero* a) {
    modulo(a);
    return this;
}

numero* numero::operator%(std::int32_t a) {
    numero t;
    t.insert(a);
    modulo(&t);
    return this;
}

// Relies on operator+ storing into its receiver; the returned pointer is this number's own.
numero* numero::operator++() {
    return *this + 1;
}

numero* numero::operator--() {
    return *this - 1;
}

std::int16_t numero::operator==(numero* a) {
    return vetsi(a) == 0;
}

std::int16_t numero::operator==(std::int32_t a) {
    numero t;
    t.insert(a);
    return *this == &t;
}

std::int16_t numero::operator!=(numero* a) {
    const std::int16_t v = vetsi(a);
    // Testing v != 0 instead would also accept the 2 of a radix mismatch.
    return v == 1 || v == -1;
}

std::int16_t numero::operator!=(std::int32_t a) {
    numero t;
    t.insert(a);
    return *this != &t;
}

std::int16_t numero::operator<(numero* a) {
    return vetsi(a) == -1;
}

std::int16_t numero::operator<(std::int32_t a) {
    numero t;
    t.insert(a);
    return *this < &t;
}

std::int16_t numero::operator>(numero* a) {
    return vetsi(a) == 1;
}

std::int16_t numero::operator>(std::int32_t a) {
    numero t;
    t.insert(a);
    return *this > &t;
}

std::int16_t numero::operator>=(numero* a) {
    const std::int16_t v = vetsi(a);
    return v == 1 || v == 0;
}

std::int16_t numero::operator>=(std::int32_t a) {
    numero t;
    t.insert(a);
    return *this >= &t;
}

std::int16_t numero::operator<=(numero* a) {
    const std::int16_t v = vetsi(a);
    return v == -1 || v == 0;
}

std::int16_t numero::operator<=(std::int32_t a) {
    numero t;
    t.insert(a);
    return *this <= &t;
}
