// The model of a fuzz register: what the library's number should hold, kept
// in GMP, with the library's rules applied to it, and the estimated work of
// the library's operations.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

struct model {
    mpz_class mag;           // the magnitude
    int sign = 1;            // +1 or -1; a zero may carry -1
    int radix = 256;         // 2 ... 256
    std::int32_t count = 0;  // the number of digits, high zeros included
};

// The radix a number takes for the radix argument `r`.
int radix_of(std::int16_t r);

// radix to the power k.
mpz_class power(int radix, std::int32_t k);

// The digit count of the canonical form: zero is one digit.
std::int32_t canonical(const mpz_class& mag, int radix);

// True when the number has no high zero digits (a number without digits has none).
bool is_canonical(const model& m);

// The digits the model stands for, head (least significant) first.
std::vector<int> digits_of(const model& m);

// The model of the radix-256 temporary the 32-bit operators build from `a`.
model temporary(std::int32_t a);

// --- the library's rules, applied to models ----------------------------------

void model_clean(model& m);
void model_insert(model& m, std::int32_t in);
std::int32_t model_resert(const model& m);
void model_copy(model& m, const model& from);
// Receiver plus `bsign` times the operand's magnitude.
void model_plus(model& a, const model& b, int bsign);
void model_krat(model& a, const model& b);
void model_deleno(model& a, const model& b);
void model_modulo(model& a, const model& b);
void model_convert(model& m, std::int16_t sys);
std::string model_out(const model& m);
std::int16_t model_vetsi(const model& a, const model& b);

// --- cost estimates, in digit steps ------------------------------------------

// The cost of deleno() or modulo() of `a` by `b` (both canonical when of one radix).
std::int64_t division_cost(const model& a, const model& b);

// The cost of convert(sys), and the digit count it produces.
std::int64_t convert_cost(const model& m, std::int16_t sys, std::int32_t& produced);
