// The operator layer: each operator changes its left operand and returns it,
// or compares; a 32-bit operand works through a radix-256 temporary.
#include <gtest/gtest.h>

#include "numero/numero.h"
#include "numero/tests/failing_heap.h"
#include "numero/tests/probe.h"

namespace {

// Applies the operators to small numbers and checks three things: the returned pointer, which must
// be the left operand, the digits left in it, and the blocks still held. Because an arithmetic
// operator overwrites its left operand, the statements of a test build on each other and their
// order matters: here 10 % 3 leaves 1, and 1 / 2 then leaves 0.
TEST(Operators, RemainderThenQuotientOfALong) {
    numero n;
    n.insert(10);
    EXPECT_EQ(n % 3, &n);
    EXPECT_EQ(shape_of(n), (shape{1, 256, {1}}));
    EXPECT_EQ(n / 2, &n);
    EXPECT_EQ(shape_of(n), (shape{1, 256, {0}}));
}

TEST(Operators, IncrementCarriesIntoANewDigit) {
    numero n;
    n.insert(255);
    EXPECT_EQ(++n, &n);
    EXPECT_EQ(shape_of(n), (shape{1, 256, {0, 1}}));
    // Going back to 255 must also drop the second digit; {255, 0} would have the same value but
    // not the same shape.
    EXPECT_EQ(--n, &n);
    EXPECT_EQ(shape_of(n), (shape{1, 256, {255}}));
}

TEST(Operators, EqualsZeroTellsTheSignOfZero) {
    numero n;
    n.insert(0);
    EXPECT_EQ(n == 0, 1);
    n.setsign(-1);
    // The long 0 is compared as a zero with sign +1. The signs now differ and decide by
    // themselves, although both values are 0.
    EXPECT_EQ(n == 0, 0);
    EXPECT_EQ(n < 0, 1);  // a zero with sign -1 is below the canonical zero
}

// With unlike radices all six comparisons answer 0, even though both numbers are 5. So != is not
// the negation of ==, and a 0 from < does not imply >=.
TEST(Operators, DifferentRadicesAreNeitherEqualNorUnequal) {
    numero a(10);
    a.insert(5);
    numero b;
    b.insert(5);
    EXPECT_EQ(a == &b, 0);
    EXPECT_EQ(a != &b, 0);
    EXPECT_EQ(a < &b, 0);
    EXPECT_EQ(a <= &b, 0);
    EXPECT_EQ(a > &b, 0);
    EXPECT_EQ(a >= &b, 0);
}

// Each comparison, with a number and with a long, for a receiver of 5 against
// 4, 5 and 6; by hand.
TEST(Operators, ComparisonsAgreeWithTheirSymbols) {
    numero n;
    n.insert(5);
    for (std::int32_t v : {4, 5, 6}) {
        numero o;
        o.insert(v);
        SCOPED_TRACE(v);
        EXPECT_EQ(n == &o, 5 == v);
        EXPECT_EQ(n == v, 5 == v);
        EXPECT_EQ(n != &o, 5 != v);
        EXPECT_EQ(n != v, 5 != v);
        EXPECT_EQ(n < &o, 5 < v);
        EXPECT_EQ(n < v, 5 < v);
        EXPECT_EQ(n > &o, 5 > v);
        EXPECT_EQ(n > v, 5 > v);
        EXPECT_EQ(n >= &o, 5 >= v);
        EXPECT_EQ(n >= v, 5 >= v);
        EXPECT_EQ(n <= &o, 5 <= v);
        EXPECT_EQ(n <= v, 5 <= v);
        EXPECT_EQ(shape_of(o), (shape{1, 256, {static_cast<int>(v)}}));
    }
    EXPECT_EQ(shape_of(n), (shape{1, 256, {5}}));
}

TEST(Operators, AssignmentTakesTheRadixOfANumberButKeepsItsOwnForALong) {
    numero a(10);
    a.insert(-123);
    numero b;
    EXPECT_EQ(b = &a, &b);
    EXPECT_EQ(shape_of(b), (shape{-1, 10, {3, 2, 1}}));
    numero c(7);
    EXPECT_EQ(c = 50, &c);
    // 50 = 1 * 49 + 0 * 7 + 1, so the digits in radix 7 are 1, 0, 1.
    EXPECT_EQ(shape_of(c), (shape{1, 7, {1, 0, 1}}));
    c.setsign(-1);
    c = 0;  // zero keeps the sign
    EXPECT_EQ(shape_of(c), (shape{-1, 7, {0}}));
}

// Arithmetic with both operand kinds; results by hand.
TEST(Operators, ArithmeticWithANumberAndWithALong) {
    numero n;
    numero o;
    o.insert(300);
    n.insert(1000);
    EXPECT_EQ(n + &o, &n);
    EXPECT_EQ(n.resert(), 1300);
    EXPECT_EQ(n + -1301, &n);
    EXPECT_EQ(n.resert(), -1);
    n.insert(1000);
    EXPECT_EQ(n - &o, &n);
    EXPECT_EQ(n.resert(), 700);
    EXPECT_EQ(n - 701, &n);
    EXPECT_EQ(n.resert(), -1);
    n.insert(1000);
    // From here on no insert intervenes: each result is the left operand of the next operator.
    EXPECT_EQ(n * &o, &n);
    EXPECT_EQ(n.resert(), 300000);
    EXPECT_EQ(n * -3, &n);
    EXPECT_EQ(n.resert(), -900000);
    EXPECT_EQ(n / &o, &n);
    EXPECT_EQ(n.resert(), -3000);
    EXPECT_EQ(n / 7, &n);
    // -3000 / 7 is cut toward zero, to -428 and not -429. The remainders below keep the dividend's
    // sign: -428 % 300 = -128, then -128 % 100 = -28.
    EXPECT_EQ(n.resert(), -428);
    EXPECT_EQ(n % &o, &n);
    EXPECT_EQ(n.resert(), -128);
    EXPECT_EQ(n % 100, &n);
    EXPECT_EQ(n.resert(), -28);
    EXPECT_EQ(shape_of(o), (shape{1, 256, {44, 1}}));
}

// The temporary made from the long has radix 256 and this number has radix 10, so arithmetic does
// nothing and comparisons answer 0, even 42 < 43.
TEST(Operators, ALongOperatorLeavesAnotherRadixAlone) {
    numero n(10);
    n.insert(42);
    n + 1;
    n - 1;
    n * 2;
    n / 2;
    n % 5;
    ++n;
    --n;
    EXPECT_EQ(shape_of(n), (shape{1, 10, {2, 4}}));
    EXPECT_EQ(n == 42, 0);
    EXPECT_EQ(n != 42, 0);
    EXPECT_EQ(n < 43, 0);
    EXPECT_EQ(n <= 43, 0);
    EXPECT_EQ(n > 41, 0);
    EXPECT_EQ(n >= 41, 0);
}

TEST(Operators, ALongOperandsTemporaryIsReleased) {
    numero n;
    n.insert(70000);
    // The three digits of 70000 are already allocated, so the balance below shows only what
    // changes from here on.
    failing_heap::reset();
    n % 65536;
    EXPECT_EQ(n == 1, 0);
    ++n;
    // 70000 % 65536 = 4464 = 17 * 256 + 112: one digit fewer; ++ adds none.
    EXPECT_EQ(static_cast<std::int64_t>(failing_heap::allocations() - failing_heap::releases()),
              -2);
    EXPECT_EQ(n.resert(), 4465);
}

}  // namespace
