// The expected console text and "prime3.txt" of a whole ravelo run on a clock
// that stands still, built from the rules of the range search with GMP for the
// arithmetic and the C library's rand for the bases. POSIX only, as GMP is.
#include <gmpxx.h>

#include <cstdlib>

#include "termtest/expected.h"

namespace expected {
namespace {

// The base of every trial: the first generator value after the reseeding
// (rand masked to 15 bits), scaled into 100 ... 9999 as random(9900) + 100 in
// signed 32-bit arithmetic.
std::int32_t trial_base(std::uint16_t seed) {
    std::srand(seed);
    const std::int32_t r = std::rand() & 0x7FFF;
    return r * 9900 / 32768 + 100;
}

// One dot per doubling step of the modular power: e + 1 for each set bit 2^e
// of the exponent.
std::size_t power_dots(const mpz_class& m) {
    std::size_t dots = 0;
    for (mp_bitcnt_t e = 0; e < mpz_sizeinbase(m.get_mpz_t(), 2); ++e) {
        if (mpz_tstbit(m.get_mpz_t(), e)) dots += e + 1;
    }
    return dots;
}

// The narration of one Miller-Rabin trial of the odd p with the base a, and
// its verdict. With p - 1 = m 2^b, m odd, and z_k = a^(m 2^k) mod p: p passes
// when z_0 = 1 or z_k = p - 1 for some k < b. One dot per halving (b), per
// doubling step of z_0, and per square z_1, z_2, ... computed: up to the first
// that is 1 or p - 1, at most b - 1 of them, none when z_0 decides.
std::string trial(const mpz_class& p, std::int32_t a, bool& passes) {
    mpz_class m = p - 1;
    std::size_t b = 0;
    for (; mpz_even_p(m.get_mpz_t()); m /= 2) ++b;
    mpz_class z;
    mpz_powm(z.get_mpz_t(), mpz_class(a).get_mpz_t(), m.get_mpz_t(), p.get_mpz_t());
    const mpz_class minus_one = p - 1;
    passes = z == 1 || z == minus_one;
    std::size_t squares = 0;
    if (!passes) {
        while (squares + 1 < b) {
            ++squares;
            z = z * z % p;
            if (z == 1 || z == minus_one) break;
        }
        passes = z == minus_one;
    }
    return "  probiha vypocet nejvetsiho delitele\n" + std::string(b, '.') +
           "\n  probiha vypocet zbytku\n" + std::string(power_dots(m), '.') + "\n  probiha test\n" +
           std::string(squares, '.') + "\n";
}

// The narration of the candidate p: trial division by the first 20 primes (a
// dot per division made, the dividing one included), then up to six trials,
// each with the same base, which end at the first that fails; and its verdict.
std::string candidate(const mpz_class& p, std::int32_t base, bool& prime) {
    std::string text = "probiha deleni malymi prvocisly\n";
    bool divided = false;
    for (const std::uint32_t q : first_primes(20)) {
        text += '.';
        if (mpz_divisible_ui_p(p.get_mpz_t(), q)) {
            divided = true;
            break;
        }
    }
    text += "\n";
    prime = !divided;
    if (!divided) {
        text += "probiha test zda je cislo prvocislo 6x\n";
        for (int i = 0; i < 6 && prime; ++i) text += trial(p, base, prime);
    }
    const std::string digits = p.get_str();
    return text + (prime ? "!!cislo " + digits + " je prvocislo\n"
                         : "cislo " + digits + " neni prvocislo\n");
}

}  // namespace

RaveloRun ravelo_run(std::uint16_t seed) {
    const std::int32_t base = trial_base(seed);
    const mpz_class min = mpz_class(1) << 80;
    RaveloRun run{
        "pocitam prvocisla od " + min.get_str() + " do " + mpz_class(min + 100).get_str() + " \n",
        ""};
    for (int k = 0; k < 100; ++k) {
        const mpz_class p = min + k;
        bool prime = false;
        run.console += candidate(p, base, prime);
        if (prime) run.primes += p.get_str() + "\n";
    }
    return run;
}

}  // namespace expected
