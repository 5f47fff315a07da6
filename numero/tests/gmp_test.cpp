// Differential tests with GMP as the oracle: random operands in several radices,
// every operation checked for value, sign (also the sign of a zero) and digits,
// and multiplication for the blocks it allocates.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numero/numero.h"
#include "numero/tests/failing_heap.h"
#include "numero/tests/probe.h"

namespace {

const int radices[] = {2, 3, 7, 10, 16, 100, 256};

mpz_class value_of(const shape& s) {
    mpz_class v = 0;
    for (auto d = s.digits.rbegin(); d != s.digits.rend(); ++d) v = v * s.radix + *d;
    return s.sign < 0 ? mpz_class(-v) : v;
}

// The canonical digits of |v| in `radix`, head first: the single digit 0 for zero.
std::vector<int> digits_of(mpz_class v, int radix) {
    v = abs(v);
    std::vector<int> out;
    do {
        out.push_back(static_cast<int>(mpz_tdiv_q_ui(v.get_mpz_t(), v.get_mpz_t(), radix)));
    } while (v != 0);
    return out;
}

// The number of digits of |v| in `radix`, as digits_of() gives them: k with
// radix^(k - 1) <= |v| < radix^k, or 1 for zero.
std::int64_t digit_count(const mpz_class& v, int radix) {
    const mpz_class m = abs(v);
    if (m == 0) return 1;
    const double bits = static_cast<double>(mpz_sizeinbase(m.get_mpz_t(), 2));
    auto k = static_cast<std::int64_t>(bits / std::log2(radix)) + 1;  // an estimate
    mpz_class p;
    const auto power = [&p, radix](std::int64_t e) -> const mpz_class& {
        mpz_ui_pow_ui(p.get_mpz_t(), radix, static_cast<unsigned long>(e));
        return p;
    };
    while (k > 1 && power(k - 1) > m) --k;
    while (power(k) <= m) ++k;
    return k;
}

// The canonical form of v: a zero has sign +1.
shape canonical(const mpz_class& v, int radix) {
    return {v < 0 ? -1 : 1, radix, digits_of(v, radix)};
}

// |v| with a sign given by the rules of the operation (a zero can carry -1).
shape signed_as(const mpz_class& v, int sign, int radix) {
    return {sign, radix, digits_of(v, radix)};
}

class random_shapes {
  public:
    explicit random_shapes(unsigned seed) : gen_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }

    // A canonical number of 1 ... max_length digits.
    shape next(int radix, int max_length) { return of_length(radix, 1 + below(max_length)); }

    // A canonical number of `length` digits: sometimes zero (with either sign),
    // sometimes all top digits, sometimes a power of the radix.
    shape of_length(int radix, int length) {
        const int sign = below(2) ? 1 : -1;
        const int kind = below(16);
        if (kind == 0) return {sign, radix, {0}};
        std::vector<int> d(length);
        for (int& x : d) {
            x = kind == 1 ? radix - 1 : kind == 2 ? 0 : below(radix);
        }
        if (d.back() == 0) d.back() = kind == 2 ? 1 : 1 + below(radix - 1);
        return {sign, radix, d};
    }

  private:
    std::mt19937 gen_;
};

void make(numero& n, const shape& s) {
    fill(n, s.digits, s.sign);
}

int expected_vetsi(const shape& a, const shape& b) {
    if (a.sign != b.sign) return a.sign;  // the signs alone decide, zeros included
    const int m = cmp(abs(value_of(a)), abs(value_of(b)));
    return a.sign * (m > 0 ? 1 : m < 0 ? -1 : 0);
}

// The blocks krat allocates for a x b (n and m digits): the accumulator gains a
// digit (a block and its list node) for each of the n + m - 1 columns the rows
// reach, and one more for a last carry, as many as the product has digits
// unless an operand is 0; the final copy then gives the receiver the digits it
// lacks.
std::uint64_t krat_allocations(const shape& a, const shape& b, const mpz_class& product) {
    const std::uint64_t n = a.digits.size();
    const std::uint64_t columns =
        std::max<std::uint64_t>(n + b.digits.size() - 1, digits_of(product, a.radix).size());
    return 2 * columns + 2 * (columns - n);
}

std::int32_t low_32_bits(const mpz_class& v) {
    mpz_class r;
    mpz_fdiv_r_2exp(r.get_mpz_t(), v.get_mpz_t(), 32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(r.get_ui()));
}

TEST(Gmp, PlusMinusKratVetsiOutResert) {
    random_shapes random(announced_seed());
    for (int radix : radices) {
        for (int pair = 0; pair < 600; ++pair) {
            const shape a = random.next(radix, 40);
            const shape b = random.next(radix, 40);
            const mpz_class va = value_of(a);
            const mpz_class vb = value_of(b);
            SCOPED_TRACE(::testing::Message() << a << " and " << b);

            numero x(static_cast<std::int16_t>(radix));
            numero y(static_cast<std::int16_t>(radix));
            make(y, b);

            make(x, a);
            x.plus(&y);
            ASSERT_EQ(shape_of(x), canonical(va + vb, radix)) << "plus";
            x.delall();
            make(x, a);
            x.minus(&y);
            ASSERT_EQ(shape_of(x), canonical(va - vb, radix)) << "minus";
            x.delall();
            make(x, a);
            failing_heap::reset();
            x.krat(&y);
            ASSERT_EQ(shape_of(x), signed_as(va * vb, a.sign * b.sign, radix)) << "krat";
            ASSERT_EQ(failing_heap::allocations(), krat_allocations(a, b, va * vb));
            x.delall();
            make(x, a);
            ASSERT_EQ(x.vetsi(&y), expected_vetsi(a, b));
            ASSERT_EQ(x.resert(), low_32_bits(va));
            ASSERT_EQ(decimal_text(&x), (a.sign < 0 ? "-" : "") + mpz_class(abs(va)).get_str(10));
            ASSERT_EQ(shape_of(x), a);
            ASSERT_EQ(shape_of(y), b);
        }
    }
}

TEST(Gmp, ConvertToAndFromEveryRadix) {
    random_shapes random(announced_seed());
    for (int radix : radices) {
        for (int target = 2; target <= 256; ++target) {
            const shape a = random.next(radix, 24);
            SCOPED_TRACE(::testing::Message() << a << " to radix " << target);
            numero x(static_cast<std::int16_t>(radix));
            make(x, a);
            x.convert(static_cast<std::int16_t>(target));
            ASSERT_EQ(shape_of(x), signed_as(value_of(a), a.sign, target));
            x.convert(static_cast<std::int16_t>(radix));
            ASSERT_EQ(shape_of(x), a);
        }
    }
}

// The number of subtractions deleno and modulo make for |a| / |b|: each pass
// shifts the divisor one digit less than the difference in length and subtracts
// it as often as it fits, plus once too often.
std::int64_t subtractions(mpz_class a, const mpz_class& b, int radix) {
    if (b == 0) return 0;
    std::int64_t count = 0;
    for (;;) {
        const std::int64_t m = digit_count(a, radix) - digit_count(b, radix);
        mpz_class j = b;
        if (m > 1) {
            mpz_class shift;
            mpz_ui_pow_ui(shift.get_mpz_t(), radix, static_cast<unsigned long>(m - 1));
            j *= shift;
        }
        const mpz_class c = a / j;
        a -= c * j;
        count += c.get_si() + 1;
        if (m <= 0) return count;
    }
}

// deleno() and modulo() of a by b against GMP, sign of a zero included, and
// a = q * b + r computed by the library itself.
void check_division(const shape& a, const shape& b) {
    const int radix = a.radix;
    const mpz_class va = value_of(a);
    const mpz_class vb = value_of(b);
    SCOPED_TRACE(::testing::Message() << a << " and " << b);

    numero y(static_cast<std::int16_t>(radix));
    make(y, b);
    numero q(static_cast<std::int16_t>(radix));
    make(q, a);
    q.deleno(&y);
    numero r(static_cast<std::int16_t>(radix));
    make(r, a);
    r.modulo(&y);
    ASSERT_EQ(shape_of(y), b);
    if (vb == 0) {
        ASSERT_EQ(shape_of(q), signed_as(0, a.sign * b.sign, radix));
        ASSERT_EQ(shape_of(r), a);
        return;
    }
    // GMP's tdiv truncates toward zero, like the library.
    const mpz_class vq = va / vb;
    const mpz_class vr = va % vb;
    ASSERT_EQ(shape_of(q), signed_as(vq, a.sign * b.sign, radix)) << "deleno";
    ASSERT_EQ(shape_of(r), signed_as(vr, a.sign, radix)) << "modulo";

    numero t(static_cast<std::int16_t>(radix));
    t.copy(&q);
    t.krat(&y);
    t.plus(&r);
    ASSERT_EQ(value_of(shape_of(t)), va);
    ASSERT_LT(abs(value_of(shape_of(r))), abs(vb));
}

TEST(Gmp, DelenoModuloAndTheIdentity) {
    random_shapes random(announced_seed());
    for (int radix : radices) {
        for (int pair = 0; pair < 400; ++pair) {
            // Dividends up to 80 digits (longer than a division pass holds in
            // place), divisors up to one digit longer than the dividend, and at
            // most 5000 subtractions, so that the repeated subtraction stays cheap.
            shape a;
            shape b;
            do {
                a = random.next(radix, 80);
                b = random.next(radix, static_cast<int>(a.digits.size()) + 1);
            } while (subtractions(abs(value_of(a)), abs(value_of(b)), radix) > 5000);
            ASSERT_NO_FATAL_FAILURE(check_division(a, b));
        }
    }
}

// A divisor of `length` digits with the runs of non-zero digits a pass tells
// apart: dense, sparse, one non-zero digit in three (a run each), or a low and a
// top digit alone (two runs of one digit).
shape divisor_of_length(random_shapes& random, int radix, int length) {
    shape b = random.of_length(radix, length);
    const int kind = random.below(4);
    for (int k = 0; k + 1 < static_cast<int>(b.digits.size()); ++k) {
        int& d = b.digits[k];
        if (kind == 1 && random.below(8) != 0) d = 0;
        if (kind == 2 && k % 3 != 0) d = 0;
        if (kind == 3 && k != 0) d = 0;
    }
    return b;
}

// Every dividend length from 1 to 300 digits, across the 64 digits a pass
// holds in place, with divisors of every shape up to one digit longer: at most
// 20000 digit columns of subtraction each, so that the repeated subtraction
// stays cheap.
TEST(Gmp, DelenoModuloAtEveryLengthTo300Digits) {
    random_shapes random(announced_seed());
    for (int radix : {2, 10, 256}) {
        for (int length = 1; length <= 300; ++length) {
            shape a;
            shape b;
            do {
                a = random.of_length(radix, length);
                b = divisor_of_length(random, radix, 1 + random.below(length + 1));
            } while (subtractions(abs(value_of(a)), abs(value_of(b)), radix) *
                         static_cast<std::int64_t>(b.digits.size()) >
                     20000);
            ASSERT_NO_FATAL_FAILURE(check_division(a, b));
        }
    }
}

// The divisors whose passes hold a step's columns in windows (radix 256): one
// run of one to three digits, or two runs of one digit each, two to nine zeros
// apart (ravelo's shape), each shifted, against dividends as long as the
// divisor or up to two digits longer. Half of the dividends have zeros where
// the divisor has them, so that a borrow out of the low run ripples through
// them to the high one.
TEST(Gmp, DelenoModuloOnTheShapesHeldInWindows) {
    random_shapes random(announced_seed());
    auto digit = [&random] { return 1 + random.below(255); };
    std::vector<std::vector<int>> divisors;
    for (int shift = 0; shift < 3; ++shift) {
        for (int run = 1; run <= 3; ++run) {
            std::vector<int> d(shift, 0);
            for (int k = 0; k < run; ++k) d.push_back(digit());
            divisors.push_back(d);
        }
        for (int gap = 2; gap <= 9; ++gap) {
            std::vector<int> d(shift, 0);
            d.push_back(digit());
            d.insert(d.end(), gap, 0);
            d.push_back(gap % 2 ? 1 : digit());  // ravelo's top digit is 1
            divisors.push_back(d);
        }
    }
    for (const std::vector<int>& jd : divisors) {
        for (std::size_t extra = 0; extra <= 2; ++extra) {
            for (int ripple = 0; ripple < 2; ++ripple) {
                shape a{random.below(2) ? 1 : -1, 256, {}};
                for (std::size_t k = 0; k < jd.size() + extra; ++k) {
                    const bool zero = ripple && k < jd.size() && jd[k] == 0;
                    a.digits.push_back(zero ? 0 : random.below(256));
                }
                if (a.digits.back() == 0) a.digits.back() = 1;
                const shape b{random.below(2) ? 1 : -1, 256, jd};
                if (subtractions(abs(value_of(a)), abs(value_of(b)), 256) > 200000) continue;
                ASSERT_NO_FATAL_FAILURE(check_division(a, b));
            }
        }
    }
}

}  // namespace
