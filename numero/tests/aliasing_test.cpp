// An operand that is the receiver itself: every two-operand operation and
// operator gives the value GMP gives for x op x, in canonical digits, and the
// same number (sign of a zero included) as with a distinct copy of x as its
// operand.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numero/numero.h"
#include "numero/tests/probe.h"

namespace {

// The receivers: small and long, both signs, zero, around radix powers.
const char* const kValues[] = {"0",
                               "1",
                               "-1",
                               "12345",
                               "-12345",
                               "255",
                               "256",
                               "65535",
                               "1208925819614629174706189",
                               "-18446744073709551615",
                               "1000000000000000000000000000007"};
const int kRadices[] = {256, 10};

// The canonical digits of |v| in radix `radix`, head first: the single digit 0 for zero.
std::vector<int> canonical_digits(const mpz_class& v, int radix) {
    mpz_class m = abs(v);
    std::vector<int> digits;
    do {
        digits.push_back(static_cast<int>(mpz_tdiv_q_ui(m.get_mpz_t(), m.get_mpz_t(), radix)));
    } while (m != 0);
    return digits;
}

// `v` as a canonical number of radix `radix`.
void set_value(numero& n, const mpz_class& v, int radix) {
    fill(n, canonical_digits(v, radix), v < 0 ? -1 : 1);
}

mpz_class value_of(numero& n) {
    const shape s = shape_of(n);
    mpz_class v = 0;
    for (auto d = s.digits.rbegin(); d != s.digits.rend(); ++d) v = v * s.radix + *d;
    return s.sign < 0 ? mpz_class(-v) : v;
}

struct arithmetic_case {
    const char* name;
    void (*apply)(numero& x, numero* operand);
    mpz_class (*expected)(const mpz_class& x);  // by GMP
};

// The library's rules for a zero divisor: the quotient is zero, the remainder
// the dividend.
const arithmetic_case kArithmetic[] = {
    {"plus", [](numero& x, numero* a) { x.plus(a); },
     [](const mpz_class& x) { return mpz_class(x + x); }},
    {"minus", [](numero& x, numero* a) { x.minus(a); },
     [](const mpz_class&) { return mpz_class(0); }},
    {"krat", [](numero& x, numero* a) { x.krat(a); },
     [](const mpz_class& x) { return mpz_class(x * x); }},
    {"deleno", [](numero& x, numero* a) { x.deleno(a); },
     [](const mpz_class& x) { return mpz_class(x == 0 ? 0 : 1); }},
    {"modulo", [](numero& x, numero* a) { x.modulo(a); },
     [](const mpz_class& x) { return mpz_class(x == 0 ? x : 0); }},
    {"operator=", [](numero& x, numero* a) { x = a; }, [](const mpz_class& x) { return x; }},
    {"operator+", [](numero& x, numero* a) { x + a; },
     [](const mpz_class& x) { return mpz_class(x + x); }},
    {"operator-", [](numero& x, numero* a) { x - a; },
     [](const mpz_class&) { return mpz_class(0); }},
    {"operator*", [](numero& x, numero* a) { (x * a); },
     [](const mpz_class& x) { return mpz_class(x * x); }},
    {"operator/", [](numero& x, numero* a) { x / a; },
     [](const mpz_class& x) { return mpz_class(x == 0 ? 0 : 1); }},
    {"operator%", [](numero& x, numero* a) { x % a; },
     [](const mpz_class& x) { return mpz_class(x == 0 ? x : 0); }},
};

struct comparison_case {
    const char* name;
    std::int16_t (*compare)(numero& x, numero* operand);
    std::int16_t expected;  // x against an equal number
};

const comparison_case kComparisons[] = {
    {"vetsi", [](numero& x, numero* a) { return x.vetsi(a); }, 0},
    {"operator==", [](numero& x, numero* a) { return x == a; }, 1},
    {"operator!=", [](numero& x, numero* a) { return x != a; }, 0},
    {"operator<", [](numero& x, numero* a) { return x < a; }, 0},
    {"operator>", [](numero& x, numero* a) { return x > a; }, 0},
    {"operator>=", [](numero& x, numero* a) { return x >= a; }, 1},
    {"operator<=", [](numero& x, numero* a) { return x <= a; }, 1},
};

TEST(Aliasing, AnOperandThatIsTheReceiverActsAsACopy) {
    for (const arithmetic_case& op : kArithmetic) {
        for (int radix : kRadices) {
            for (const char* text : kValues) {
                SCOPED_TRACE(std::string(op.name) + " of " + text + " in radix " +
                             std::to_string(radix));
                const mpz_class v(text);
                numero x(static_cast<std::int16_t>(radix));
                set_value(x, v, radix);
                numero y(static_cast<std::int16_t>(radix));
                set_value(y, v, radix);
                numero operand(static_cast<std::int16_t>(radix));
                set_value(operand, v, radix);

                op.apply(x, &x);
                op.apply(y, &operand);
                EXPECT_EQ(value_of(x), op.expected(v));
                EXPECT_EQ(shape_of(x).digits, canonical_digits(op.expected(v), radix));
                EXPECT_EQ(shape_of(x), shape_of(y));
            }
        }
    }
    for (const comparison_case& op : kComparisons) {
        for (const char* text : kValues) {
            SCOPED_TRACE(std::string(op.name) + " of " + text);
            numero x;
            set_value(x, mpz_class(text), 256);
            const shape before = shape_of(x);
            EXPECT_EQ(op.compare(x, &x), op.expected);
            EXPECT_EQ(shape_of(x), before);
        }
    }
}

}  // namespace
