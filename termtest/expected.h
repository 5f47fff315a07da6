// The expected values of the tests, each computed once, independently of the
// code under test: primes by a sieve, Euclid numbers by GMP, and the exact
// output of whole runs of the programs. With the comparisons that report where
// a long text first differs.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace expected {

// ---- Numbers -----------------------------------------------------------------

// flags[n] is true when n < limit is prime (sieve of Eratosthenes).
std::vector<bool> prime_flags(std::uint32_t limit);

// The primes below `limit`, ascending (sieve).
std::vector<std::uint32_t> primes_below(std::uint32_t limit);

// The first `count` primes (sieve; the 15000th is 163841).
std::vector<std::uint32_t> first_primes(std::size_t count);

// a^m mod p for p below 2^32, exact (64-bit square and multiply); 1 mod p for m = 0.
std::uint64_t modular_power(std::uint64_t a, std::uint64_t m, std::uint64_t p);

// The decimal texts of the products of the first k primes plus one, k = 1 ...
// `count` (GMP; POSIX only, as are mordan_lines and mordan_digits).
std::vector<std::string> euclid_numbers(std::size_t count);

// One line ("...\n") for each number or text.
std::string lines(const std::vector<std::uint32_t>& numbers);
std::string lines(const std::vector<std::string>& texts);

// ---- Whole runs --------------------------------------------------------------

// The library's out-of-memory stop, as it reaches standard output.
inline const std::string kOutOfMemory = "\nChyba: Nedostatek pam\xD8ti :)\n";

// quenby: the verdict on 4567.
inline constexpr char kQuenbyOutput[] = "je\n";

// lumbra: the primes from 101 to 9973, each followed by a blank (sieve).
std::string lumbra_output();

// skelda: "prime.txt", the first 15000 primes one a line (sieve); and its
// standard output without a console, where the bars go to standard output too,
// both before the 29 dots.
std::string skelda_table();
std::string skelda_output_without_console();

// mordan: the thirty Euclid numbers, one a line (GMP); and their digits alone,
// which it writes straight to the console (the line ends go to standard output).
std::string mordan_lines();
std::string mordan_digits();

// tessik: 1 and the primes below 500, one a line: "prime0.txt" of a whole run
// and its console output (sieve).
std::string tessik_listing();

// ravelo: the heading of a run over 2^80 ... 2^80 + 99.
inline constexpr char kRaveloHeading[] =
    "pocitam prvocisla od 1208925819614629174706176 do 1208925819614629174706276 \n";

// ravelo: a whole run whose clock stands at a second with the low 16 bits
// `seed` (the test builds' pinned generator), built from the rules of the range
// search with GMP (ravelo_narration.cpp, POSIX only): its console text, heading
// first, and its "prime3.txt". Every trial reseeds and draws one base, so all
// trials of the run have the same base.
struct RaveloRun {
    std::string console;
    std::string primes;
};
RaveloRun ravelo_run(std::uint16_t seed);

// ravelo: "prime3.txt" of a whole run, 2^80 + 13 and 2^80 + 85 (Miller-Rabin in
// Python, 13 bases; no other 2^80 + k, k < 100, is prime).
inline constexpr char kRaveloPrimes[] = "1208925819614629174706189\n1208925819614629174706261\n";

// The short ravelo of the tests (2^80 ... 2^80 + 25): "prime3.txt" holds the one
// prime among them, 2^80 + 13.
inline constexpr char kRaveloShortPrimes[] = "1208925819614629174706189\n";

// The short ravelo's last verdict: 2^80 + 25 = 197 * 877 * 400681 *
// 17463652645009 (trial division in Python) passes the trial division and
// fails its first trial.
inline constexpr char kRaveloShortLastLine[] = "cislo 1208925819614629174706201 neni prvocislo\n";

// ---- Comparisons -------------------------------------------------------------

// True when `text` holds whole lines only (it is empty or ends with "\n") and
// is the beginning of `whole`.
bool whole_lines_of(const std::string& text, const std::string& whole);
bool whole_lines_of(const std::optional<std::string>& text,
                    const std::string& whole);  // missing: false

// Success when `text` equals `expected`; else where they first differ, with a
// little of both from there (whole files would flood the test's output).
::testing::AssertionResult same_text(const std::string& text, const std::string& expected);
::testing::AssertionResult same_text(const std::optional<std::string>& text,
                                     const std::string& expected);  // missing: a failure

}  // namespace expected
