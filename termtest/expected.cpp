// The expected values of the tests that need no GMP: every platform's.
#include "termtest/expected.h"

namespace expected {

std::vector<bool> prime_flags(std::uint32_t limit) {
    std::vector<bool> prime(limit, true);
    // The test against limit keeps the writes inside the vector when limit is 0 or 1.
    for (std::uint32_t n = 0; n < 2 && n < limit; ++n) prime[n] = false;
    // A composite below limit has a prime factor whose square is below limit too, so for 500 the
    // last q is 22 (484). The 64-bit q keeps q * q from wrapping.
    for (std::uint64_t q = 2; q * q < limit; ++q) {
        if (!prime[q]) continue;
        // Smaller multiples of q have a smaller prime factor and are already cleared.
        for (std::uint64_t m = q * q; m < limit; m += q) prime[m] = false;
    }
    return prime;
}

std::vector<std::uint32_t> primes_below(std::uint32_t limit) {
    const std::vector<bool> prime = prime_flags(limit);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t n = 2; n < limit; ++n) {
        if (prime[n]) primes.push_back(n);
    }
    return primes;
}

std::vector<std::uint32_t> first_primes(std::size_t count) {
    std::uint32_t limit = 64;
    std::vector<std::uint32_t> primes = primes_below(limit);
    while (primes.size() < count) primes = primes_below(limit *= 2);
    // The loop leaves at least count primes, so this only cuts the surplus: for 15000 the limit
    // doubles from 64 to 262144.
    primes.resize(count);
    return primes;
}

std::uint64_t modular_power(std::uint64_t a, std::uint64_t m, std::uint64_t p) {
    // The remainder matters for p = 1, where even the zeroth power must give 0.
    std::uint64_t s = 1 % p;
    // Both factors stay below p, so with p below 2^32 no product overflows. For 3^5 mod 7, s goes
    // 1, 3, 5 while a goes 3, 2, 4.
    for (a %= p; m > 0; m >>= 1, a = a * a % p) {
        if (m & 1) s = s * a % p;
    }
    return s;
}

std::string lines(const std::vector<std::uint32_t>& numbers) {
    std::string text;
    for (const std::uint32_t n : numbers) text += std::to_string(n) + "\n";
    return text;
}

std::string lines(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& t : texts) text += t + "\n";
    return text;
}

std::string lumbra_output() {
    std::string text;
    for (const std::uint32_t p : primes_below(10000)) {
        if (p > 100) text += std::to_string(p) + " \n";
    }
    return text;
}

std::string skelda_table() {
    return lines(first_primes(15000));
}

std::string skelda_output_without_console() {
    return "Pocitam prvocisla.\n||" + std::string(29, '.') +
           "\nPisu prvocisla do souboru PRIME.TXT.\n";
}

std::string tessik_listing() {
    return "1\n" + lines(primes_below(500));
}

bool whole_lines_of(const std::string& text, const std::string& whole) {
    // A cut last line such as "1\n2" fails even where whole continues with "23".
    return (text.empty() || text.back() == '\n') && whole.starts_with(text);
}

::testing::AssertionResult same_text(const std::string& text, const std::string& expected) {
    if (text == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
    // Starts up to 20 bytes before the difference. Since from never exceeds either size, substr
    // cannot throw, even when one text is a prefix of the other.
    const std::size_t from = at > 20 ? at - 20 : 0;
    return ::testing::AssertionFailure()
           << "differs at byte " << at << " of " << text.size() << " (expected " << expected.size()
           << "):\n  got      ..." << ::testing::PrintToString(text.substr(from, 60))
           << "\n  expected ..." << ::testing::PrintToString(expected.substr(from, 60));
}

}  // namespace expected

namespace expected {

bool whole_lines_of(const std::optional<std::string>& text, const std::string& whole) {
    // The dereferenced string selects the plain overload, so this does not call itself.
    return text.has_value() && whole_lines_of(*text, whole);
}

::testing::AssertionResult same_text(const std::optional<std::string>& text,
                                     const std::string& expected) {
    if (!text) return ::testing::AssertionFailure() << "no such file";
    return same_text(*text, expected);
}

}  // namespace expected
