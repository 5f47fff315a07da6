// The big-number modular power and Miller-Rabin trial: values, dots and narration.
#include "ravelo/miller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "console/tests/pinned_generator.h"
#include "termtest/decimal_text.h"

namespace {

// Sets `n` (radix 256) from decimal text.
void set_decimal(numero& n, const std::string& text) {
    n = 0;
    for (char c : text) {
        n * 10;
        n + (c - '0');
    }
}

// Runs `body` with standard output captured and returns what it wrote.
template <typename Body>
std::string captured(Body body) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct FermCase {
    const char* name;
    const char* a;
    const char* m;
    const char* p;
    const char* s;  // expected a^m mod p (1 for m = 0)
    int dots;       // sum of (e + 1) over the set bits 2^e of m
};

// Values by Python's pow(a, m, p); dots counted by hand from the bits of m.
const FermCase kFermCases[] = {
    {"ExponentZero", "7", "0", "5", "1", 0},
    {"ExponentZeroModulusOne", "7", "0", "1", "1", 0},  // m = 0: 1, not reduced
    {"ExponentOne", "5", "1", "7", "5", 1},
    {"TwoRuns", "2", "10", "1000", "24", 6},     // runs 8 and 2: 4 + 2 dots
    {"ThreeRuns", "3", "13", "1000", "323", 8},  // runs 8, 4, 1: 4 + 3 + 1 dots
    {"Modulus4567", "3", "2283", "4567", "4566", 40},
    {"Modulus2To80Plus13", "2", "302231454903657293676547",  // m = 2^78 + 3
     "1208925819614629174706189", "755167698974595750088948", 82},
    {"BaseAboveModulus", "1208925819614629174706191", "10",  // a = p + 2
     "1208925819614629174706189", "1024", 6},
};

void PrintTo(const FermCase& c, std::ostream* os) {
    *os << c.a << "^" << c.m << " mod " << c.p;
}

class FermTest : public testing::TestWithParam<FermCase> {};

TEST_P(FermTest, PowerAndDots) {
    const FermCase& c = GetParam();
    numero a, m, p, s;
    set_decimal(a, c.a);
    set_decimal(m, c.m);
    set_decimal(p, c.p);
    s = 12345;  // the previous value is discarded
    const std::string dots = captured([&] { ferm(&a, &m, &p, &s); });
    EXPECT_EQ(decimal_text(&s), c.s);
    EXPECT_EQ(dots, std::string(c.dots, '.'));
    EXPECT_EQ(decimal_text(&a), c.a);  // operands untouched
    EXPECT_EQ(decimal_text(&m), c.m);
    EXPECT_EQ(decimal_text(&p), c.p);
}

INSTANTIATE_TEST_SUITE_P(Cases, FermTest, testing::ValuesIn(kFermCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrialCase {
    const char* name;
    const char* p;
    std::int32_t generator;  // pinned generator value: base = r * n / 32768 + 100
    std::int16_t verdict;
    int halvings;   // b: dots after the first heading
    int ferm_dots;  // dots after the second heading
    int squarings;  // dots after the third heading
};

// Verdicts and squaring counts by Python's pow; p - 1 = m * 2^b factored by hand.
const TrialCase kTrials[] = {
    // 2^80 + 13, prime: b = 2, m = 2^78 + 3; base 100 gives p - 1 at once.
    {"Prime2To80Plus13", "1208925819614629174706189", 0, 1, 2, 82, 0},
    // 2^80 + 1 = 65537 * 414721 * 44479210368001 (by GMP): b = 80, m = 1. Base 1024 (r = 3059)
    // reaches
    // p - 1 after three squarings (2^10 -> 2^20 -> 2^40 -> 2^80 = -1); base 100 never does.
    {"Base1024Passes2To80Plus1", "1208925819614629174706177", 3059, 1, 80, 1, 3},
    {"Base100Fails2To80Plus1", "1208925819614629174706177", 0, 0, 80, 1, 79},
    // 2^80 + 7 = 3 mod 4: b = 1, m = 2^79 + 3 (80 + 2 + 1 dots); the first power alone
    // decides (composite).
    {"FirstPowerDecides2To80Plus7", "1208925819614629174706183", 0, 0, 1, 83, 0},
    // 4567 below 10000: the base lies in 100 ... 4566; b = 1, every base passes.
    {"Base100Passes4567", "4567", 0, 1, 1, 40, 0},
    {"Base4566Passes4567", "4567", 32767, 1, 1, 40, 0},  // base 4566 = p - 1
    {"Base2333Passes4567", "4567", 16384, 1, 1, 40, 0},
    // 561 = 3 * 11 * 17: p - 1 = 35 * 2^4, b = 4, 35 = 100011b (6 + 2 + 1 dots). r = 427
    // draws 427 * 461 / 32768 + 100 = 106; 106^35 = 472, 472^2 = 67, 67^2 = 1: a square
    // of 1 before p - 1 after two squarings, composite.
    {"SquareOf1BeforePMinus1For561", "561", 427, 0, 4, 9, 2},
    // 125: p - 1 = 31 * 2^2, b = 2, 31 = 11111b (5 + 4 + 3 + 2 + 1 dots). r = 0 draws
    // the base 100, and 100^31 = 0 (5^3 divides 100^2): a residue of 0 is no pass; one
    // squaring gives 0 again, and j reaches b.
    {"ZeroResidueFails125", "125", 0, 0, 2, 15, 1},
};

void PrintTo(const TrialCase& c, std::ostream* os) {
    *os << c.p << ", generator value " << c.generator;
}

class TrialTest : public testing::TestWithParam<TrialCase> {
  protected:
    void TearDown() override { pinned_generator::pin(-1); }
};

TEST_P(TrialTest, VerdictAndNarration) {
    const TrialCase& c = GetParam();
    numero p;
    set_decimal(p, c.p);
    pinned_generator::pin(c.generator);
    std::int16_t verdict = -1;
    const std::string text = captured([&] { verdict = rmtest(&p); });
    EXPECT_EQ(verdict, c.verdict);
    EXPECT_EQ(text, "  probiha vypocet nejvetsiho delitele\n" + std::string(c.halvings, '.') +
                        "\n  probiha vypocet zbytku\n" + std::string(c.ferm_dots, '.') +
                        "\n  probiha test\n" + std::string(c.squarings, '.') + "\n");
    EXPECT_EQ(decimal_text(&p), c.p);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrialTest, testing::ValuesIn(kTrials),
                         [](const auto& info) { return std::string(info.param.name); });

// Of the bases 100 ... 9999 only 1024 lets 2^80 + 1 pass (by Python over every base).
TEST(TrialTest, OnlyBase1024PassesFor2To80Plus1) {
    numero p;
    set_decimal(p, "1208925819614629174706177");
    for (std::int32_t base : {1023, 1024, 1025, 9999}) {
        // The generator value that draws `base`: the least r with r * 9900 / 32768 = base - 100.
        const std::int32_t r = ((base - 100) * 32768 + 9899) / 9900;
        pinned_generator::pin(r);
        std::int16_t verdict = -1;
        captured([&] { verdict = rmtest(&p); });
        EXPECT_EQ(verdict, base == 1024 ? 1 : 0) << "base " << base;
    }
    pinned_generator::pin(-1);
}

}  // namespace
