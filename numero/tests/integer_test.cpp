// Conversion between numbers and 32-bit integers, and copying.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "numero/numero.h"
#include "numero/tests/failing_heap.h"
#include "numero/tests/probe.h"

namespace {

// Drives insert, resert and copy through tables of hand-worked cases, and sends edge and random
// integers through insert and back in radices from 2 to 256. The table tests build a number digit
// by digit with fill, run one operation and compare the whole shape, whose digits run from the
// least significant up. The tests that count blocks call failing_heap::reset() just before the
// operation, so that the set-up stays out of the totals. Each digit accounts for two blocks there,
// its own and a list node.
struct insert_case {
    int radix;
    int sign_before;  // the sign the number had before insert
    std::int32_t in;
    shape after;
};

std::ostream& operator<<(std::ostream& os, const insert_case& c) {
    return os << "insert(" << c.in << ") in radix " << c.radix << " after sign " << c.sign_before
              << " gives " << c.after;
}

class Insert : public ::testing::TestWithParam<insert_case> {};

TEST_P(Insert, GivesTheDigitsOfTheValueInTheOwnRadix) {
    const auto& c = GetParam();
    numero n(static_cast<std::int16_t>(c.radix));
    // The three digits 1 are leftovers that insert has to clear. The old sign matters for a zero
    // alone: after sign -1, inserting 0 keeps -1, while inserting 255 sets +1.
    fill(n, {1, 1, 1}, c.sign_before);
    n.insert(c.in);
    EXPECT_EQ(shape_of(n), c.after);
}

// Expected digits by hand.
INSTANTIATE_TEST_SUITE_P(
    Table, Insert,
    ::testing::Values(
        insert_case{256, 1, 0, {1, 256, {0}}},
        insert_case{256, -1, 0, {-1, 256, {0}}},  // zero keeps the sign -1
        insert_case{256, -1, 255, {1, 256, {255}}}, insert_case{256, 1, 256, {1, 256, {0, 1}}},
        insert_case{10, 1, 1000, {1, 10, {0, 0, 0, 1}}}, insert_case{256, 1, -1, {-1, 256, {1}}},
        insert_case{256, 1, INT32_MIN, {-1, 256, {0, 0, 0, 128}}},
        insert_case{256, 1, INT32_MAX, {1, 256, {255, 255, 255, 127}}},
        insert_case{2, 1, 5, {1, 2, {1, 0, 1}}}, insert_case{16, -1, -255, {-1, 16, {15, 15}}},
        insert_case{255, 1, 255, {1, 255, {0, 1}}}));

TEST(Insert, OnANewNumberZeroHasSignPlus) {
    numero n;
    n.insert(0);
    EXPECT_EQ(shape_of(n), (shape{1, 256, {0}}));
}

// insert does not reuse blocks as copy does: the ten old digits give 10 * 2 = 20 releases, and the
// single new digit 5 takes 2 allocations.
TEST(Insert, RemovesEveryOldDigitFirst) {
    numero n;
    for (int i = 0; i < 10; ++i) n.add(static_cast<byte>(i + 1));
    failing_heap::reset();
    n.insert(5);
    EXPECT_EQ(shape_of(n), (shape{1, 256, {5}}));
    EXPECT_EQ(failing_heap::releases(), 20u);
    EXPECT_EQ(failing_heap::allocations(), 2u);
}

// The value of the digits, least significant first, as a 64-bit integer.
std::int64_t value_of(const shape& s) {
    // Works from the top digit down: {0, 1} in radix 256 gives 1, then 1 * 256 + 0 = 256. 64 bits
    // are needed because the magnitude of INT32_MIN, 2^31, does not fit in 32 bits. No digits give
    // 0.
    std::int64_t v = 0;
    for (auto d = s.digits.rbegin(); d != s.digits.rend(); ++d) v = v * s.radix + *d;
    return s.sign * v;
}

// insert(x) is canonical and exact; resert() gives x back.
void expect_round_trip(int radix, std::int32_t x) {
    numero n(static_cast<std::int16_t>(radix));
    n.insert(x);
    const shape s = shape_of(n);
    // This has to come before the call of back() below, which is undefined on an empty vector. A
    // failed ASSERT leaves only this helper, so the calling loop still goes on to its next value.
    ASSERT_FALSE(s.digits.empty());
    for (int d : s.digits) ASSERT_LT(d, radix) << "radix " << radix << " value " << x;
    // A lone 0 is the proper form of zero, so only longer numbers must have a nonzero top digit.
    if (s.digits.size() > 1) {
        ASSERT_NE(s.digits.back(), 0) << "radix " << radix << " value " << x;
    }
    ASSERT_EQ(value_of(s), x) << "radix " << radix;
    ASSERT_EQ(n.resert(), x) << "radix " << radix;
    ASSERT_EQ(shape_of(n), s);  // resert changes nothing
}

TEST(InsertResert, EdgeValuesRoundTripInEveryRadix) {
    // The values sit where the digit count changes in radix 256: 255 is the last with one digit,
    // 256 the first with two, and 65536 the first with three. INT32_MIN is there because its
    // magnitude has no positive 32-bit counterpart.
    const std::int32_t edges[] = {0,    1,     -1,    255,       -255,      256,
                                  -256, 65535, 65536, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (int radix = 2; radix <= 256; ++radix) {
        for (std::int32_t x : edges) expect_round_trip(radix, x);
    }
}

TEST(InsertResert, RandomValuesRoundTripInEveryRadix) {
    std::mt19937 gen(announced_seed());
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> radix(2, 256);
    std::uniform_int_distribution<int> bits(0, 31);
    for (int i = 0; i < 5000; ++i) {
        // Half of them short, so that small values are as common as long ones.
        std::int32_t x = any(gen);
        // The shift keeps the sign, so -1000 shifted by 3 becomes -125; a shift by 31 leaves just
        // 0 or -1.
        if (i % 2) x = static_cast<std::int32_t>(x >> bits(gen));
        expect_round_trip(radix(gen), x);
    }
}

// The number is stated as digits because insert could not build these cases: some are wider than
// 32 bits and some have no digits at all.
struct resert_case {
    shape number;
    std::int32_t value;
};

std::ostream& operator<<(std::ostream& os, const resert_case& c) {
    return os << c.number << " reads back as " << c.value;
}

class Resert : public ::testing::TestWithParam<resert_case> {};

// Higher bits are dropped and a negative number wraps: four digits 255 with sign -1 are -(2^32 -
// 1), whose low 32 bits read as 1. With digits {0, 0, 0, 128} the value 2^31 comes back as
// INT32_MIN. A number without digits reads as 0, whatever its sign.
TEST_P(Resert, GivesTheLow32BitsInTwosComplement) {
    const auto& c = GetParam();
    numero n(static_cast<std::int16_t>(c.number.radix));
    fill(n, c.number.digits, c.number.sign);
    EXPECT_EQ(n.resert(), c.value);
}

// Values by hand: 2^32 + 5, 2^31, -(2^32 - 1), 2^40 + 2^24 + 7, 10^10 + 7 = 2 * 2^32 + 1410065415,
// 3^21 = 10460353203 = 2 * 2^32 + 1870418611.
INSTANTIATE_TEST_SUITE_P(
    Table, Resert,
    ::testing::Values(
        resert_case{{1, 256, {5, 0, 0, 0, 1}}, 5}, resert_case{{1, 256, {0, 0, 0, 128}}, INT32_MIN},
        resert_case{{-1, 256, {255, 255, 255, 255}}, 1},
        resert_case{{1, 256, {7, 0, 0, 1, 0, 1}}, 16777223},
        resert_case{{1, 10, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, 1410065415},
        resert_case{{-1, 10, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, -1410065415},
        resert_case{{1, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                    1870418611},
        resert_case{{1, 256, {}}, 0}, resert_case{{-1, 2, {}}, 0}));

struct copy_case {
    shape source;
    shape target;  // before the copy
    shape after;
};

std::ostream& operator<<(std::ostream& os, const copy_case& c) {
    return os << "copy of " << c.source << " into " << c.target << " gives " << c.after;
}

class Copy : public ::testing::TestWithParam<copy_case> {};

// The target begins with its own radix, sign and length, so anything it wrongly kept shows up in
// the comparison. An empty source turns a target with digits into the single digit 0, but leaves
// an empty target empty; the sign becomes +1 in both cases.
TEST_P(Copy, TakesSignRadixAndDigitsAndLeavesTheSourceAlone) {
    const auto& c = GetParam();
    numero source(static_cast<std::int16_t>(c.source.radix));
    fill(source, c.source.digits, c.source.sign);
    numero target(static_cast<std::int16_t>(c.target.radix));
    fill(target, c.target.digits, c.target.sign);
    target.copy(&source);
    EXPECT_EQ(shape_of(target), c.after);
    EXPECT_EQ(shape_of(source), c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Copy,
    ::testing::Values(
        copy_case{{-1, 10, {3, 2, 1}}, {1, 256, {9, 9, 9, 9, 9}}, {-1, 10, {3, 2, 1}}},
        copy_case{{1, 256, {4}}, {-1, 256, {1, 2, 3, 4}}, {1, 256, {4}}},
        copy_case{{-1, 7, {1, 2, 3, 4}}, {1, 2, {1}}, {-1, 7, {1, 2, 3, 4}}},
        copy_case{{1, 16, {15, 15}}, {1, 16, {}}, {1, 16, {15, 15}}},
        copy_case{{-1, 256, {0}}, {1, 256, {5, 6}}, {1, 256, {0}}},  // zero gets sign +1
        copy_case{{-1, 256, {}}, {1, 10, {5, 6}}, {1, 256, {0}}},
        copy_case{{-1, 256, {}}, {-1, 10, {}}, {1, 256, {}}},
        copy_case{{1, 2, {0, 1}}, {1, 256, {255, 255}}, {1, 2, {0, 1}}}));

TEST(Copy, ReusesTheOwnDigitBlocksAndReleasesOrAppendsTheDifference) {
    numero four;
    fill(four, {1, 2, 3, 4});
    numero one;
    one.add(9);
    numero target;
    fill(target, {5, 5, 5, 5});
    std::vector<otype> blocks;
    vertex& l = numero_probe::list(target);
    // get() moves the list's cursor and returns null at the end, so each walk over the list has to
    // begin with start().
    l.start();
    while (otype p = l.get()) blocks.push_back(p);

    failing_heap::reset();
    target.copy(&four);  // same length: nothing allocated or released
    EXPECT_EQ(failing_heap::allocations(), 0u);
    EXPECT_EQ(failing_heap::releases(), 0u);
    l.start();
    // Compares addresses, not digit values: the same blocks must still be in the list, in the same
    // order.
    for (otype p : blocks) EXPECT_EQ(l.get(), p);

    target.copy(&one);  // three surplus digits go
    // Three digits at two blocks each. The counter needs no reset before this copy, since the one
    // before it released nothing.
    EXPECT_EQ(failing_heap::releases(), 6u);
    l.start();
    EXPECT_EQ(l.get(), blocks[0]);

    failing_heap::reset();
    target.copy(&four);  // three digit blocks come back
    // The head block is reused once more, so only the three missing digits cost two allocations
    // each.
    EXPECT_EQ(failing_heap::allocations(), 6u);
    EXPECT_EQ(numero_probe::digits(target), (std::vector<int>{1, 2, 3, 4}));
}

// The digits stand for -700 with an extra 0 on top. That 0 surviving shows that the self-copy
// leaves the digits as they are.
TEST(Copy, OfItselfChangesNothing) {
    numero n(10);
    fill(n, {0, 0, 7, 0}, -1);  // not canonical: a real copy would trim it
    n.copy(&n);
    EXPECT_EQ(shape_of(n), (shape{-1, 10, {0, 0, 7, 0}}));
}

}  // namespace
