// skelda's prime table: the exhaustive search and the writing of the file.
#pragma once

#include <cstdint>
#include <cstdio>

// Entries in the table: the first 15000 primes, up to 163841.
constexpr std::int16_t kTableSize = 15000;

// Fills PRIME[0 ... kTableSize - 1] with the first primes in ascending order,
// dividing every candidate from 3 up by every prime found before it. Prints one
// "." to standard output as the primes with the indexes 500, 1000, ... 14500
// are stored: 29 dots.
void search(std::uint32_t* PRIME);

// Writes PRIME[0 ... kTableSize - 1] to f, one decimal number a line, and
// flushes f. False when a write or the flush failed; f stays open either way.
bool write_table(std::FILE* f, const std::uint32_t* PRIME);
