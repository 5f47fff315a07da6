// The first primes by a sieve of Eratosthenes, the reference for skelda's table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The first `count` primes, in ascending order.
inline std::vector<std::uint32_t> first_primes(std::size_t count) {
    std::vector<std::uint32_t> primes;
    std::vector<bool> composite(200000, false);  // the 15000th prime is 163841
    for (std::uint32_t q = 2; q < composite.size() && primes.size() < count; q++) {
        if (composite[q]) continue;
        primes.push_back(q);
        for (std::uint64_t k = std::uint64_t{q} * q; k < composite.size(); k += q)
            composite[k] = true;
    }
    return primes;
}

// The text of the table file: one decimal number a line.
inline std::string table_text(const std::vector<std::uint32_t>& primes) {
    std::string text;
    for (std::uint32_t q : primes) text += std::to_string(q) + "\n";
    return text;
}
