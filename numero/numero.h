// numero: a signed integer of any length.
//
// A number is a sign (+1 or -1), a radix `SystemSize` from 2 to 256 and a list
// of digits in that radix, least significant first: the head of `cisla` is the
// lowest digit, the tail the highest. Each digit lives in a one-byte heap block
// of its own, owned by `cisla`, and is below the radix. The canonical form,
// which clean() establishes and every arithmetic operation leaves, has no most
// significant zero digits beyond a single digit, and zero is the single digit
// 0 with sign +1. A fresh number has no digits at all and reads as zero.
// Multiplication, division and remainder set the sign after trimming, and
// insert(0), setsign(-1) and chngsign() do not normalise, so a zero may carry
// the sign -1 until the next operation that ends with clean().
//
// Operations change the number they are called on and only read their operand.
// Every walk uses each list's one cursor, so an operand that is the number
// itself is replaced by a copy of it first (x.plus(&x) doubles x).
// Numbers of different radices are never combined: arithmetic then changes
// nothing and vetsi() returns 2. The cursor of `cisla` and the scratch pointer
// `num` carry no meaning between operations.
#pragma once

#include <cstdint>

#include "numero/types.h"
#include "numero/vertex.h"

class numero {
  public:
    numero() : sign(1), SystemSize(256), num(nullptr) {}
    // Radix `jaky` when 2 <= jaky <= 256 (a 16-bit value), otherwise 256.
    explicit numero(std::int16_t jaky)
        : sign(1), SystemSize(jaky >= 2 && jaky <= 256 ? jaky : 256), num(nullptr) {}
    numero(const numero&) = delete;
    numero& operator=(const numero&) = delete;

    std::int8_t getsign() const { return sign; }
    // Sets the sign to +1 or -1; any other value is ignored.
    void setsign(std::int8_t i) {
        if (i == 1 || i == -1) sign = i;
    }
    void chngsign() { sign = static_cast<std::int8_t>(-sign); }
    std::int16_t getsys() const { return SystemSize; }

    // Appends `a` as the new most significant digit; a digit >= radix is ignored.
    void add(byte a);
    // Inserts `a` as the new least significant digit; a digit >= radix is ignored.
    void addl(byte a);
    // Removes the most significant digit (nothing on a number without digits).
    void del();
    // Removes every digit; sign and radix stay.
    void delall();
    // The number of digits.
    std::int32_t mist();
    // Removes most significant zeros down to one digit; a zero gets sign +1.
    void clean();

    // The number becomes `in`, in its own radix; 0 leaves the sign as it was.
    void insert(std::int32_t in);
    // The value modulo 2^32 as a signed 32-bit integer.
    std::int32_t resert();
    // Takes the sign, the radix and the digits of `i` (a copy of itself is a no-op).
    void copy(numero* i);

    // Rewrites the number in radix `sys` (256 outside 2 ... 256), same value and sign.
    void convert(std::int16_t sys);
    // A new zero-terminated decimal text, owned by the caller, who releases it
    // with heap_free (numero/heap.h) or hands it to a numero_text
    // (numero/numero_text.h), which does.
    byte* out();

    // 1, 0 or -1 as the number is greater than, equal to or less than `i`;
    // 2 for different radices.
    std::int16_t vetsi(numero* i);

    void plus(numero* i);
    void minus(numero* i);
    void krat(numero* i);
    // Quotient truncated toward zero; a zero divisor gives zero.
    void deleno(numero* i);
    // Remainder with the dividend's sign; a zero divisor changes nothing.
    void modulo(numero* i);

    // The operators change the number on their left and return its address;
    // those with a 32-bit operand work through a radix-256 temporary.
    numero* operator=(numero* a);
    numero* operator=(std::int32_t a);
    numero* operator+(numero* a);
    numero* operator+(std::int32_t a);
    numero* operator-(numero* a);
    numero* operator-(std::int32_t a);
    numero* operator*(numero* a);
    numero* operator*(std::int32_t a);
    numero* operator/(numero* a);
    numero* operator/(std::int32_t a);
    numero* operator%(numero* a);
    numero* operator%(std::int32_t a);
    numero* operator++();
    numero* operator--();
    std::int16_t operator==(numero* a);
    std::int16_t operator==(std::int32_t a);
    std::int16_t operator!=(numero* a);
    std::int16_t operator!=(std::int32_t a);
    std::int16_t operator<(numero* a);
    std::int16_t operator<(std::int32_t a);
    std::int16_t operator>(numero* a);
    std::int16_t operator>(std::int32_t a);
    std::int16_t operator>=(numero* a);
    std::int16_t operator>=(std::int32_t a);
    std::int16_t operator<=(numero* a);
    std::int16_t operator<=(std::int32_t a);

  private:
    friend struct numero_probe;  // tests read the digits through it

    // Calls `op` with a copy of the number as its operand: the operation with
    // itself as its operand.
    void on_copy(void (numero::*op)(numero*));

    // The digit count of a divisor: 0 when every digit is 0 (or there is none).
    std::int32_t divisor_digits();
    // deleno() with `keep_quotient`, modulo() without: the one division.
    void divide(numero* i, bool keep_quotient);
    // One pass of divide(): the receiver's magnitude less j = |i| shifted up
    // by m - 1 digits as often as it fits, and the quotient d, when there is
    // one, plus as many times mm = radix^(m - 1); m, the receiver's digit
    // count less the divisor's.
    std::int32_t divide_pass(numero* i, numero& j, numero* d, numero& mm);

    std::int8_t sign;
    std::int16_t SystemSize;
    vertex cisla;
    byte* num;
};
