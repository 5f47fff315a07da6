// ravelo end to end in an emulated 80 x 25 terminal: whole runs with the clock
// standing still (every trial of a run draws the same base, see
// console/tests/pinned_generator.h), the start of the program as shipped, and
// the trial division alone over a longer range.
// The file faults, the signals and the run without a terminal are in
// reliability/fault_test.cpp.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/tests/pinned_generator.h"
#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

using termtest::Options;
using termtest::Result;
using termtest::ScratchDir;

const char kProgram[] = FIXED_CLOCK_PATH;

// The console text after the heading (before it at most the echo of a key typed
// ahead); fails the test when there is no heading.
std::string body_after_heading(const Result& r) {
    const std::string text = termtest::console_text(r.output);
    const std::string heading = expected::kRaveloHeading;
    const std::size_t at = text.find(heading);
    EXPECT_LE(at, 1u) << text.substr(0, 200);
    return at <= 1 ? text.substr(at + heading.size()) : "";
}

// The narration of 2^80 and of 2^80 + 1 up to its first trial's squarings. 2^80
// is even: one division. 2^80 + 1 passes all 20, then b = 80 halvings and m = 1.
std::string narration_start() {
    return "probiha deleni malymi prvocisly\n.\ncislo 1208925819614629174706176 neni prvocislo\n"
           "probiha deleni malymi prvocisly\n" +
           std::string(20, '.') +
           "\nprobiha test zda je cislo prvocislo 6x\n  probiha vypocet nejvetsiho delitele\n" +
           std::string(80, '.') + "\n  probiha vypocet zbytku\n.\n  probiha test\n";
}

// The program as shipped, with the real clock, up to the first trial's last
// step, which does not depend on the base; stopped there. Under Wine, whose
// byte stream is its redraw of the console, the screen tells.
TEST(RaveloStart, ShippedProgramNarratesTheFirstCandidates) {
    ScratchDir dir;
    Options options;
    options.workdir = dir.path();
    options.wait_for = "  probiha test\n";
    options.signal_after = SIGTERM;
    const Result r = termtest::run(PROGRAM_PATH, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal(), SIGTERM);
    EXPECT_EQ(termtest::read_file(dir.file("prime3.txt")), "");
    if (termtest::under_wine()) {
        const std::string screen = r.screen();
        EXPECT_TRUE(screen.starts_with("pocitam prvocisla od 1208925819614629174706176 do "))
            << screen;
        EXPECT_NE(screen.find("\n" + narration_start()), std::string::npos) << screen;
    } else {
        const std::string body = body_after_heading(r);
        EXPECT_TRUE(body.starts_with(narration_start())) << body.substr(0, 400);
    }
    EXPECT_TRUE(r.line_mode());
}

// The program as shipped, the whole range without a terminal, its output and
// file only: 2^80 + 1 is among the primes when its trials draw the base 1024
// (6 of the 65,536 seeds of glibc's rand; see kClocks), the two primes are
// there for every seed, and the last verdict is that on 2^80 + 99.
TEST(RaveloStart, ShippedProgramSearchesTheWholeRange) {
    if (termtest::under_wine()) GTEST_SKIP() << "the Windows C library's rand draws other bases";
    ScratchDir dir;
    termtest::DetachedOptions options;
    options.workdir = dir.path();
    const Result r = termtest::run(PROGRAM_PATH, options);
    ASSERT_TRUE(r.exited()) << r.errors;
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(r.errors, "");
    const std::string primes = termtest::read_file(dir.file("prime3.txt")).value_or("(none)");
    const std::string pseudoprime = "1208925819614629174706177\n";
    EXPECT_TRUE(primes == expected::kRaveloPrimes ||
                primes == pseudoprime + expected::kRaveloPrimes)
        << primes;
    EXPECT_TRUE(r.output.ends_with("\ncislo 1208925819614629174706275 neni prvocislo\n"))
        << r.output.substr(r.output.size() > 200 ? r.output.size() - 200 : 0);
}

struct ClockCase {
    const char* name;
    std::int64_t second;  // the clock stands here; its low 16 bits seed the generator
    const char* primes;   // "prime3.txt": the numbers the run reports prime
};

// The bases by glibc's rand after srand(second & 0xFFFF). The primes 2^80 + 13
// and 2^80 + 85 (Miller-Rabin in Python, 13 bases) pass for every base; of the
// composites, 2^80 + 1 = 65537 * 414721 * 44479210368001 passes every trial
// with the base 1024 alone, and the others fail their first trial for every base.
const ClockCase kClocks[] = {
    {"StandingSecondBase5374", pinned_generator::kStandingSecond, expected::kRaveloPrimes},
    {"Seed7000Base1024", 7000,
     "1208925819614629174706177\n1208925819614629174706189\n1208925819614629174706261\n"},
    {"Seed5496Base100", 5496, expected::kRaveloPrimes},
    {"Seed2597Base9999", 2597, expected::kRaveloPrimes},
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << "the clock at " << c.second;
}

class RaveloRun : public testing::TestWithParam<ClockCase> {};

// The whole range, byte for byte: the narration against the one built from
// the rules of the range search with GMP, and the file.
TEST_P(RaveloRun, FullRange) {
    const ClockCase& c = GetParam();
    const expected::RaveloRun run =
        expected::ravelo_run(static_cast<std::uint16_t>(c.second & 0xFFFF));
    ASSERT_EQ(run.primes, c.primes);  // the expectation agrees with Python
    ScratchDir dir;
    Options options;
    options.workdir = dir.path();
    options.clock_second = c.second;
    const Result r = termtest::run(kProgram, options);
    ASSERT_TRUE(r.exited()) << r.screen();
    EXPECT_EQ(r.exit_code(), 0);
    if (termtest::under_wine()) {
        // The Windows C library's rand draws other bases, none of them 1024
        // for the standing second; what has scrolled away is in no byte
        // stream, as Wine redraws its console on the terminal.
        if (c.second != pinned_generator::kStandingSecond)
            GTEST_SKIP() << "the Windows C library's rand draws other bases";
        EXPECT_EQ(termtest::read_file(dir.file("prime3.txt")), expected::kRaveloPrimes);
        EXPECT_NE(r.screen().find("cislo 1208925819614629174706275 neni prvocislo"),
                  std::string::npos)
            << r.screen();
        GTEST_SKIP() << "the narration from the first candidate on has scrolled off the screen";
    }
    EXPECT_EQ(termtest::read_file(dir.file("prime3.txt")), c.primes);
    EXPECT_TRUE(expected::same_text(termtest::console_text(r.output), run.console));
    EXPECT_TRUE(r.line_mode());
}

INSTANTIATE_TEST_SUITE_P(Clocks, RaveloRun, testing::ValuesIn(kClocks),
                         [](const auto& info) { return std::string(info.param.name); });

// The candidates of ravelo_division, 2^80 ... 2^80 + 1035, whose trials all say
// "composite".
constexpr int kDivisionCandidates = 1036;

// The narration of the candidate p in ravelo_division: a dot per division up to
// the first of `small` that divides p (GMP), then the verdict; when none does,
// the trials' heading before it. Counts in `smallest[i]` the candidates whose
// smallest factor among them is small[i].
std::string division_narration(const mpz_class& p, const std::vector<std::uint32_t>& small,
                               std::vector<int>& smallest) {
    std::string text = "probiha deleni malymi prvocisly\n";
    std::size_t i = 0;
    while (i < small.size() && !mpz_divisible_ui_p(p.get_mpz_t(), small[i])) ++i;
    text += std::string(i < small.size() ? i + 1 : small.size(), '.') + "\n";
    if (i < small.size()) {
        ++smallest[i];
    } else {
        text += "probiha test zda je cislo prvocislo 6x\n";
    }
    return text + "cislo " + p.get_str() + " neni prvocislo\n";
}

// Each of the twenty small primes (a sieve) stops the trial division of the
// candidates it is the smallest factor of, and no other: one dot per division
// made, the dividing one included.
TEST(RaveloDivisionRun, EachSmallPrimeDividesAtItsPlace) {
    if (termtest::under_wine()) GTEST_SKIP() << "the same trial division as the native build's";
    const std::vector<std::uint32_t> small = expected::first_primes(20);
    const mpz_class min = mpz_class(1) << 80;
    std::string narration = "pocitam prvocisla od " + min.get_str() + " do " +
                            mpz_class(min + kDivisionCandidates).get_str() + " \n";
    std::vector<int> smallest(small.size(), 0);
    for (int k = 0; k < kDivisionCandidates; ++k)
        narration += division_narration(min + k, small, smallest);
    for (std::size_t i = 0; i < small.size(); ++i)
        ASSERT_GT(smallest[i], 0) << small[i] << " is the smallest factor of no candidate";
    ScratchDir dir;
    termtest::DetachedOptions options;
    options.workdir = dir.path();
    const Result r = termtest::run(DIVISION_PATH, options);
    ASSERT_TRUE(r.exited()) << r.errors;
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_TRUE(expected::same_text(r.output, narration));
    EXPECT_EQ(termtest::read_file(dir.file("prime3.txt")), "");
}

// A key waiting from the start ends the run at the first passing trial: the
// first trial of 2^80 + 13, after the verdict on 2^80 + 12 and before any
// verdict on 2^80 + 13 or line in the file.
TEST(RaveloRun, KeyEndsRunAfterPassingTrial) {
    ScratchDir dir;
    Options options;
    options.workdir = dir.path();
    options.keys_typed_ahead = "x";
    const Result r = termtest::run(kProgram, options);
    ASSERT_TRUE(r.exited()) << r.screen();
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(termtest::read_file(dir.file("prime3.txt")), "");
    // 2^80 + 13: b = 2, m = 2^78 + 3 (78 + 3 + 1 dots), then the trial's last step.
    const std::string up_to_power =
        "cislo 1208925819614629174706188 neni prvocislo\n"
        "probiha deleni malymi prvocisly\n" +
        std::string(20, '.') +
        "\nprobiha test zda je cislo prvocislo 6x\n  probiha vypocet nejvetsiho delitele\n..\n"
        "  probiha vypocet zbytku\n";
    const std::string last_candidate = up_to_power + std::string(82, '.') + "\n  probiha test\n";
    if (termtest::under_wine()) {
        // The screen ends with the last candidate's narration, its 82 dots on
        // two rows; no verdict follows it.
        const std::string rows = up_to_power + std::string(80, '.') + "\n..\n  probiha test\n";
        const std::string screen = r.screen();
        EXPECT_NE(screen.find(rows), std::string::npos) << screen;
        EXPECT_EQ(screen.find("je prvocislo"), std::string::npos) << screen;
        GTEST_SKIP() << "the narration from the first candidate on has scrolled off the screen";
    }
    const std::string body = body_after_heading(r);
    EXPECT_TRUE(body.starts_with(narration_start())) << body.substr(0, 400);
    const std::size_t at = body.find(last_candidate);
    ASSERT_NE(at, std::string::npos) << body.substr(body.size() > 400 ? body.size() - 400 : 0);
    const std::string rest = body.substr(at + last_candidate.size());
    // One trial only, no verdict: at most one squaring dot, and the line end.
    EXPECT_TRUE(rest == "\n" || rest == ".\n") << rest;
    EXPECT_TRUE(r.line_mode());
}

}  // namespace
