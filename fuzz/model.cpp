// The library's rules on models of its numbers, and its work estimated.
#include "fuzz/model.h"

#include <algorithm>

int radix_of(std::int16_t r) {
    // Anything outside 2 ... 256 falls back to 256: 1, -5 and 300 all do.
    return r >= 2 && r <= 256 ? r : 256;
}

mpz_class power(int radix, std::int32_t k) {
    mpz_class p;
    // `k` must not be negative, as the cast would turn it into a huge exponent. A `k` of 0 gives
    // 1.
    mpz_ui_pow_ui(p.get_mpz_t(), static_cast<unsigned long>(radix), static_cast<unsigned long>(k));
    return p;
}

namespace {

// The number of significant digits of `mag` in `radix` (0 for zero).
std::int32_t significant(const mpz_class& mag, int radix) {
    std::int32_t n = 0;
    mpz_class t = mag;
    // Each division drops one digit: 256 in radix 256 goes to 1 and then to 0, which makes two
    // digits.
    while (t > 0) {
        mpz_tdiv_q_ui(t.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(radix));
        ++n;
    }
    return n;
}

}  // namespace

std::int32_t canonical(const mpz_class& mag, int radix) {
    return std::max<std::int32_t>(1, significant(mag, radix));
}

bool is_canonical(const model& m) {
    // A lone digit 0 has no significant digits yet counts as canonical, hence the separate test
    // for counts up to 1.
    return m.count <= 1 || m.count == significant(m.mag, m.radix);
}

std::vector<int> digits_of(const model& m) {
    std::vector<int> out;
    mpz_class t = m.mag;
    for (std::int32_t k = 0; k < m.count; ++k) {
        // The GMP call divides `t` in place and returns the remainder, which is the next digit.
        // Once `t` is 0 the remaining places come out as high zeros: 5 with count 3 gives 5 0 0.
        out.push_back(static_cast<int>(
            mpz_tdiv_q_ui(t.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(m.radix))));
    }
    if (t != 0) out.push_back(-1);  // the model itself is broken: more value than digits
    return out;
}

model temporary(std::int32_t a) {
    model t;
    // Widened first, because -2147483648 has no positive counterpart in 32 bits.
    const std::int64_t v = a;
    t.mag = static_cast<unsigned long>(v < 0 ? -v : v);
    t.sign = a < 0 ? -1 : 1;
    t.count = canonical(t.mag, 256);
    return t;
}

void model_clean(model& m) {
    if (m.mag == 0) m.sign = 1;
    // A number without digits stays without digits; zero written with several digits shrinks to
    // one.
    if (m.count > 1) m.count = canonical(m.mag, m.radix);
}

void model_insert(model& m, std::int32_t in) {
    const std::int64_t v = in;
    m.mag = static_cast<unsigned long>(v < 0 ? -v : v);
    // Inserting 0 matches neither test, so the old sign stays and a negative receiver becomes a
    // zero with sign -1.
    if (in > 0) m.sign = 1;
    if (in < 0) m.sign = -1;
    m.count = canonical(m.mag, m.radix);
}

std::int32_t model_resert(const model& m) {
    mpz_class v = m.sign * m.mag;
    // Flooring keeps the low 32 bits in two's complement: -1 becomes 4294967295, which casts back
    // to -1, and 4294967301 becomes 5.
    mpz_fdiv_r_2exp(v.get_mpz_t(), v.get_mpz_t(), 32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v.get_ui()));
}

void model_copy(model& m, const model& from) {
    // The receiver's old count matters when the source has no digits: copied over three digits, it
    // leaves one digit 0 after the cleaning; copied over an empty receiver, it leaves none.
    const std::int32_t count = std::max(m.count, from.count);
    m = from;
    m.count = count;
    model_clean(m);
}

void model_plus(model& a, const model& b, int bsign) {
    // A temporary has radix 256, so adding a 32-bit value to a receiver of another radix changes
    // nothing. The same test guards the other arithmetic rules.
    if (a.radix != b.radix) return;
    const bool empty = a.count == 0 && b.count == 0;
    const mpz_class v = a.sign * a.mag + bsign * b.mag;
    // A zero sum gets sign +1, whatever signs went in: -5 plus 5 ends as +0.
    a.sign = v < 0 ? -1 : 1;
    a.mag = abs(v);
    a.count = empty ? 0 : canonical(a.mag, a.radix);
}

void model_krat(model& a, const model& b) {
    if (a.radix != b.radix) return;
    a.mag *= b.mag;
    // Signs multiply even when the product is zero, so -3 times 0 is a zero with sign -1.
    a.sign *= b.sign;
    a.count = a.count == 0 ? 0 : canonical(a.mag, a.radix);
}

void model_deleno(model& a, const model& b) {
    if (a.radix != b.radix) return;
    a.sign *= b.sign;
    if (b.mag == 0) {  // quotient zero with the product of the signs
        a.mag = 0;
        a.count = a.count == 0 ? 0 : 1;
        return;
    }
    // Magnitudes are divided, so the quotient truncates toward zero: -7 by 2 gives -3.
    a.mag /= b.mag;
    a.count = canonical(a.mag, a.radix);
}

void model_modulo(model& a, const model& b) {
    if (a.radix != b.radix || b.mag == 0) return;  // a zero divisor changes nothing
    // The receiver keeps its sign: -7 by 3 leaves -1, and -6 by 3 leaves a zero with sign -1.
    a.mag %= b.mag;
    a.count = canonical(a.mag, a.radix);
}

void model_convert(model& m, std::int16_t sys) {
    m.radix = radix_of(sys);
    m.count = canonical(m.mag, m.radix);
}

std::string model_out(const model& m) {
    // A zero with sign -1 is written "-0".
    return (m.sign < 0 ? "-" : "") + m.mag.get_str(10);
}

std::int16_t model_vetsi(const model& a, const model& b) {
    // 2 stands for numbers that cannot be compared; no comparison operator's predicate accepts it.
    if (a.radix != b.radix) return 2;
    if (a.sign == 1 && b.sign == -1) return 1;
    if (a.sign == -1 && b.sign == 1) return -1;
    std::int32_t la = a.count;
    std::int32_t lb = b.count;
#ifdef NUMERO_EMPTY_EQUALS_ZERO
    la = std::max<std::int32_t>(la, 1);  // no digits reads as the digit 0
    lb = std::max<std::int32_t>(lb, 1);
#endif
    // Length decides before value, so high zeros count: 005 is greater than 9.
    int c = la != lb ? (la > lb ? 1 : -1) : cmp(a.mag, b.mag);
    c = c > 0 ? 1 : (c < 0 ? -1 : 0);
    return static_cast<std::int16_t>(a.sign < 0 ? -c : c);
}

namespace {

// Subtractions and passes of the shifted-divisor division of magnitudes
// (`b` nonzero, both canonical).
void division_work(mpz_class a, const mpz_class& b, int radix, std::int32_t la, std::int32_t lb,
                   std::int64_t& subtractions, std::int64_t& passes) {
    subtractions = 0;
    passes = 0;
    std::int32_t m = lb;
    // Each pass leaves `a` below the shifted divisor, so `m` falls by at least one and the loop
    // ends. For 100 by 7 in radix 10 the divisors are 70, 7 and 7, the quotients 1, 4 and 0: 8
    // subtractions in 3 passes.
    while (m > 0) {
        m = la - lb;
        const mpz_class j = b * power(radix, m > 1 ? m - 1 : 0);
        const mpz_class t = a / j;
        subtractions += t.get_si() + 1;
        a -= t * j;
        la = canonical(a, radix);
        ++passes;
    }
}

}  // namespace

std::int64_t division_cost(const model& a, const model& b) {
    if (a.radix != b.radix || b.mag == 0) return a.count + b.count + 1;
    std::int64_t subtractions = 0;
    std::int64_t passes = 0;
    division_work(a.mag, b.mag, a.radix, a.count, b.count, subtractions, passes);
    // For 100 by 7 in radix 10, n is 5 and the cost 8 * 30 + 3 * 50 = 390.
    const std::int64_t n = a.count + 2;
    return subtractions * 6 * n + passes * 2 * n * n;
}

std::int64_t convert_cost(const model& m, std::int16_t sys, std::int32_t& produced) {
    const int to = radix_of(sys);
    produced = canonical(m.mag, to);
    // The length of the old radix written in the new one, plus 2. For 1000 from radix 256 to 10
    // the weight is 5 and `produced` 4, so the cost is 3 * 6 * 5 * 4 + 16 = 376.
    const std::int64_t weight = canonical(mpz_class(m.radix), to) + 2;
    return (m.count + std::int64_t{1}) * (produced + 2) * weight * 4 +
           std::int64_t{produced} * produced;
}
