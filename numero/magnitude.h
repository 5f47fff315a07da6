// The magnitude layer under numero: unsigned arithmetic on the digits of a
// number, in radix `sys`, with the sign left to the caller.
//
// The digits are seen as a sequence of digit addresses, least significant
// first: walked on the number's own list (sums and differences, any length),
// or held in a span (a division pass, which subtracts many times on the same
// digit blocks). One column rule for sums, one for differences with a borrow
// of 0 or 1, and one negation after a final borrow serve both. A routine here
// works on digit lists alone and returns what it did (a carry, a borrow, a
// count of subtractions); the sign and the canonical form are its caller's.
// Internal to the library.
#pragma once

#include <cstdint>
#include <type_traits>

#include "numero/digits.h"
#include "numero/types.h"
#include "numero/vertex.h"
namespace magnitude {

// One column of a sum: the digit of x + y + carry, and the carry out (0 or 1).
inline byte add_column(buble x, buble y, buble sys, buble& carry) {
    const buble a = x + y + carry;
    carry = a >= sys ? 1 : 0;
    return static_cast<byte>(a - (carry ? sys : 0));
}

// The radix of a division pass: a value known at run time (buble), or radix
// 256 known to the compiler (radix_256), whose differences then wrap in a byte.
using radix_256 = std::integral_constant<buble, 256>;

// One column of a difference: the digit of x - y - borrow, and the borrow out
// (0 or 1).
template <class Radix = buble>
inline byte subtract_column(buble x, buble y, Radix sys, buble& borrow) {
    const buble a = x - (y + borrow);  // y + borrow off the chain through x
    borrow = a < 0 ? 1 : 0;
    return static_cast<byte>(a + (borrow ? sys : 0));
}

// The digits become sys^n - digits, n their count: the negation after a final
// borrow, which turns the sys^n - (|y| - |x|) it leaves into |y| - |x|. `next`
// yields the digits' addresses, lowest first, then null.
template <class Walk>
void negate_walk(Walk next, buble sys) {
    buble borrow = 0;
    while (byte* d = next()) *d = subtract_column(0, *d, sys, borrow);
}

// The next digit of a list walk on a cursor held in a local (null at the end).
inline byte* next_digit(vertex::order*& at) {
    return as_digit(vertex::get_at(at));
}

// x = x (column) y over the digits of the lists x and y, with one column rule
// for every column (add_column or subtract_column): x grows digits, starting
// as 0, where y is longer; the carry or borrow out of the top (0 or 1).
template <byte (*column)(buble, buble, buble, buble&)>
buble combine(vertex& x, vertex& y, buble sys) {
    x.start();
    y.start();
    vertex::order* cx = x.cursor();
    vertex::order* cy = y.cursor();
    byte* dx = next_digit(cx);
    byte* dy = next_digit(cy);
    buble c = 0;
    while (dx && dy) {  // the common columns
        *dx = column(*dx, *dy, sys, c);
        dx = next_digit(cx);
        dy = next_digit(cy);
    }
    for (; dx && c != 0; dx = next_digit(cx)) *dx = column(*dx, 0, sys, c);     // y has ended
    for (; dy; dy = next_digit(cy)) x.addl(new_digit(column(0, *dy, sys, c)));  // x has ended
    return c;
}

// The negation after a final borrow, on the digits of the list x.
inline void negate(vertex& x, buble sys) {
    x.start();
    vertex::order* at = x.cursor();
    negate_walk([&at] { return next_digit(at); }, sys);
}

// Removes the most significant zero digits of x down to a single digit.
void trim(vertex& x);

// x += n * sys^at: x's digits from position `at` on take the sum, and x grows
// the zeros below `at` and the digits of the carry out of its top where it is
// too short.
void add_units(vertex& x, std::int32_t at, duble n, buble sys);

// What a division pass did.
struct pass_result {
    std::uint32_t count;  // the subtractions, the one that went below zero included
    bool below;           // x went below zero: it holds |j| - (x before the last one)
};

// Subtracts j from x, as repeated differences of the magnitudes would, until x
// goes below zero, for j without most significant zero digits: x then holds the
// magnitude of the last difference, negated after its final borrow, with its
// most significant zeros left (the digits j's length gave it, if x was
// shorter). Any j of zero digits only: nothing is subtracted (below false).
// The zero digits that x's top turns into on the way are trimmed.
pass_result subtract_while_positive(vertex& x, vertex& j, buble sys);

}  // namespace magnitude
