// Division and remainder by repeated subtraction.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "numero/numero.h"
#include "numero/tests/failing_heap.h"
#include "numero/tests/probe.h"

namespace {

// The digits of |value| in `radix`, head first (the single digit 0 for 0).
std::vector<int> digits_of(std::int64_t value, int radix) {
    std::uint64_t m = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    std::vector<int> out;
    do {
        out.push_back(static_cast<int>(m % radix));
        m /= radix;
    } while (m != 0);
    return out;
}

struct division_case {
    int radix;
    std::int32_t a, b;
    std::int32_t q;
    int q_sign;  // stated separately: a zero quotient can carry -1
    std::int32_t r;
    int r_sign;
};

std::ostream& operator<<(std::ostream& os, const division_case& c) {
    return os << c.a << " / " << c.b << " in radix " << c.radix;
}

class Division : public ::testing::TestWithParam<division_case> {};

TEST_P(Division, QuotientTruncatesAndRemainderTakesTheDividendsSign) {
    const auto& c = GetParam();
    const auto radix = static_cast<std::int16_t>(c.radix);
    numero b(radix);
    b.insert(c.b);
    const shape divisor = shape_of(b);

    numero q(radix);
    q.insert(c.a);
    q.deleno(&b);
    EXPECT_EQ(shape_of(q), (shape{c.q_sign, c.radix, digits_of(c.q, c.radix)}))
        << c.a << " / " << c.b << " in radix " << c.radix;

    numero r(radix);
    r.insert(c.a);
    r.modulo(&b);
    EXPECT_EQ(shape_of(r), (shape{c.r_sign, c.radix, digits_of(c.r, c.radix)}))
        << c.a << " % " << c.b << " in radix " << c.radix;
    EXPECT_EQ(shape_of(b), divisor);
}

// Results by hand (C's truncating / and %, with the signs of zero the
// quotient's sign product and the remainder's dividend sign).
INSTANTIATE_TEST_SUITE_P(
    Table, Division,
    ::testing::Values(
        division_case{256, 7, 2, 3, 1, 1, 1}, division_case{256, -7, 2, 3, -1, 1, -1},
        division_case{256, 7, -2, 3, -1, 1, 1}, division_case{256, -7, -2, 3, 1, 1, -1},
        division_case{256, -6, 3, 2, -1, 0, -1}, division_case{256, -1, 2, 0, -1, 1, -1},
        division_case{256, 6, 6, 1, 1, 0, 1}, division_case{256, 5, 9, 0, 1, 5, 1},
        division_case{10, 1000, 7, 142, 1, 6, 1}, division_case{10, -1000, 7, 142, -1, 6, -1},
        division_case{10, 999, 999, 1, 1, 0, 1}, division_case{10, 99999, 9, 11111, 1, 0, 1},
        division_case{2, 1000, 7, 142, 1, 6, 1}, division_case{2, 1, 1, 1, 1, 0, 1},
        division_case{3, 1000, 7, 142, 1, 6, 1}, division_case{256, 65535, 1, 65535, 1, 0, 1},
        division_case{256, 65536, 256, 256, 1, 0, 1},
        division_case{256, INT32_MIN, -1, INT32_MIN, 1, 0, -1},
        division_case{256, INT32_MAX, 65537, 32767, 1, 32768, 1},
        division_case{100, 123456789, 1234, 100046, 1, 25, 1}, division_case{256, 0, 5, 0, 1, 0, 1},
        // Divisors whose digits hold runs of zeros, which a borrow has to cross
        // (by Python's divmod on the magnitudes).
        division_case{10, 1000000, 1003, 997, 1, 9, 1}, division_case{2, 1000, 9, 111, 1, 1, 1},
        division_case{10, 1000000000, 1001001, 999, 1, 1, 1},
        // Two runs, one of them of two digits (3, 1 and 1), which the general
        // shape takes.
        division_case{10, 100000000, 10013, 9987, 1, 169, 1},
        division_case{256, -2147483647, 16777219, 127, -1, 16776834, -1}));

// Digits head first: `count` times the digits of `run`.
std::vector<int> repeated(const std::vector<int>& run, int count) {
    std::vector<int> out;
    for (int k = 0; k < count; ++k) out.insert(out.end(), run.begin(), run.end());
    return out;
}

// The digits of the parts, head first, one after the other.
std::vector<int> cat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Long operands, past the 64 digits a pass holds in place: the receiver, the
// divisor, the quotient and the remainder; magnitudes, head first.
struct long_case {
    const char* name;
    int radix;
    std::vector<int> a, b, q, r;
};

std::ostream& operator<<(std::ostream& os, const long_case& c) {
    return os << c.name;
}

class LongDivision : public ::testing::TestWithParam<long_case> {};

TEST_P(LongDivision, GivesTheQuotientAndTheRemainder) {
    const auto& c = GetParam();
    const auto radix = static_cast<std::int16_t>(c.radix);
    numero b(radix);
    fill(b, c.b, -1);
    numero q(radix);
    fill(q, c.a);
    q.deleno(&b);
    EXPECT_EQ(shape_of(q), (shape{-1, c.radix, c.q}));
    numero r(radix);
    fill(r, c.a);
    r.modulo(&b);
    EXPECT_EQ(shape_of(r), (shape{1, c.radix, c.r}));
    EXPECT_EQ(shape_of(b), (shape{-1, c.radix, c.b}));
}

// By hand (and Python's divmod): 10^100 - 1 = (10^70 - 1) * 10^30 + 10^30 - 1;
// 256^130 - 1 = (256^65 - 1) * (256^65 + 1); 2^300 - 1 = 3 * (4^0 + ... + 4^149);
// 256^140 + 5 = (256^70 + 1) * (256^70 - 1) + 6, a divisor of two runs of one
// digit each.
INSTANTIATE_TEST_SUITE_P(
    Table, LongDivision,
    ::testing::Values(
        long_case{"nines", 10, repeated({9}, 100), repeated({9}, 70), cat({repeated({0}, 30), {1}}),
                  repeated({9}, 30)},
        long_case{"radix_256_square",
                  256,
                  repeated({255}, 130),
                  repeated({255}, 65),
                  cat({{1}, repeated({0}, 64), {1}}),
                  {0}},
        long_case{
            "binary_thirds", 2, repeated({1}, 300), {1, 1}, cat({repeated({1, 0}, 149), {1}}), {0}},
        long_case{"two_runs",
                  256,
                  cat({{5}, repeated({0}, 139), {1}}),
                  cat({{1}, repeated({0}, 69), {1}}),
                  repeated({255}, 70),
                  {6}}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero divisor: the quotient is zero with the product of the signs; the
// remainder is the dividend, sign included.
struct zero_divisor_case {
    shape a;
    shape b;
    shape q;
};

std::ostream& operator<<(std::ostream& os, const zero_divisor_case& c) {
    return os << c.a << " / " << c.b;
}

class ZeroDivisor : public ::testing::TestWithParam<zero_divisor_case> {};

TEST_P(ZeroDivisor, GivesZeroQuotientAndLeavesTheRemainder) {
    const auto& c = GetParam();
    const auto radix = static_cast<std::int16_t>(c.a.radix);
    numero b(radix);
    fill(b, c.b.digits, c.b.sign);
    numero q(radix);
    fill(q, c.a.digits, c.a.sign);
    q.deleno(&b);
    EXPECT_EQ(shape_of(q), c.q);
    numero r(radix);
    fill(r, c.a.digits, c.a.sign);
    r.modulo(&b);
    EXPECT_EQ(shape_of(r), c.a);
    EXPECT_EQ(shape_of(b), c.b);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZeroDivisor,
    ::testing::Values(zero_divisor_case{{1, 256, {7, 1}}, {1, 256, {0}}, {1, 256, {0}}},
                      zero_divisor_case{{-1, 256, {7, 1}}, {1, 256, {0}}, {-1, 256, {0}}},
                      zero_divisor_case{{1, 10, {7}}, {-1, 10, {0}}, {-1, 10, {0}}},
                      zero_divisor_case{{-1, 10, {7}}, {-1, 10, {0}}, {1, 10, {0}}},
                      zero_divisor_case{{1, 10, {7}}, {1, 10, {}}, {1, 10, {0}}},
                      // All digits 0 counts as zero too (it would be subtracted forever).
                      zero_divisor_case{{1, 10, {7, 3}}, {1, 10, {0, 0}}, {1, 10, {0}}},
                      zero_divisor_case{{-1, 2, {1, 1}}, {1, 2, {0, 0, 0}}, {-1, 2, {0}}},
                      // No dividend digits: the quotient copies an empty number.
                      zero_divisor_case{{-1, 10, {}}, {1, 10, {0}}, {-1, 10, {}}}));

TEST(Division, DifferentRadicesChangeNothing) {
    numero b(10);
    b.insert(7);
    numero a;
    a.insert(1000);
    a.deleno(&b);
    EXPECT_EQ(shape_of(a), (shape{1, 256, {232, 3}}));
    a.modulo(&b);
    EXPECT_EQ(shape_of(a), (shape{1, 256, {232, 3}}));
}

TEST(Division, ReleasesItsTemporaries) {
    numero a(10);
    a.insert(1000);
    numero b(10);
    b.insert(7);
    failing_heap::reset();
    a.deleno(&b);
    // 1000 became 142: one digit block fewer.
    EXPECT_EQ(static_cast<std::int64_t>(failing_heap::allocations() - failing_heap::releases()),
              -2);
    a.insert(1000);
    failing_heap::reset();
    a.modulo(&b);  // 6
    EXPECT_EQ(static_cast<std::int64_t>(failing_heap::allocations() - failing_heap::releases()),
              -6);
}

// A division allocates and releases as repeated minus() and plus() would,
// each of them ending with clean(): every digit is a block and a list node.
// By hand, radix 10, 150 by 100 (no shift): j is copied (6 allocations);
// 150 - 100 = 50 is trimmed to two digits (2 releases); 50 - 100 grows a digit
// (2 allocations), goes below zero and is trimmed (2 releases); adding j back
// grows and trims again (2 and 2); j goes (6 releases). deleno() adds mm = 1
// (2), the quotient's digit (2), the receiver trimmed by copying it (2
// releases), and d and mm going (4 releases).
TEST(Division, AllocatesAsRepeatedMinusAndPlusWould) {
    numero b(10);
    b.insert(100);
    numero a(10);
    a.insert(150);
    failing_heap::reset();
    a.modulo(&b);
    EXPECT_EQ(shape_of(a), (shape{1, 10, {0, 5}}));
    EXPECT_EQ(failing_heap::allocations(), 10u);
    EXPECT_EQ(failing_heap::releases(), 12u);
    a.insert(150);
    failing_heap::reset();
    a.deleno(&b);
    EXPECT_EQ(shape_of(a), (shape{1, 10, {1}}));
    EXPECT_EQ(failing_heap::allocations(), 14u);
    EXPECT_EQ(failing_heap::releases(), 18u);
}

}  // namespace
