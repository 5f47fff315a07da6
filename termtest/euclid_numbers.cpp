// The expected values computed by GMP: the Euclid numbers and mordan's runs.
// POSIX only, as GMP is.
#include <gmpxx.h>

#include "termtest/expected.h"

namespace expected {

std::vector<std::string> euclid_numbers(std::size_t count) {
    std::vector<std::string> numbers;
    mpz_class product = 1;
    for (const std::uint32_t prime : first_primes(count)) {
        product *= prime;
        numbers.push_back(mpz_class(product + 1).get_str());
    }
    return numbers;
}

std::string mordan_lines() {
    return lines(euclid_numbers(30));
}

std::string mordan_digits() {
    std::string digits;
    for (const std::string& number : euclid_numbers(30)) digits += number;
    return digits;
}

}  // namespace expected
