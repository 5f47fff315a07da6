// Division and remainder by repeated subtraction of the shifted divisor.
//
// Within one pass neither list changes shape between two subtractions: the
// shifted divisor `j` stays as it is, and the receiver keeps its digit blocks
// until its top digit is trimmed or its sign turns. So a pass takes the
// receiver's digit addresses and j's digit values once, subtracts on them, and
// takes the addresses again only after a trim. Each subtraction still writes
// the receiver's own digit blocks, with the same final-borrow negation and
// trimming as plus(), and the quotient still grows by one plus() of `mm` (or
// the same carry, made in d's own blocks) per subtraction. A subtraction visits
// only the columns that can change: those of j's non-zero digits and those
// their borrows reach. A number longer than kHeld digits takes the general
// minus() for the whole pass.
#include <type_traits>

#include "numero/digits.h"
#include "numero/numero.h"
#include "numero/tally.h"

namespace {

// One column r -= j with the borrow `b` (0 or 1) in and out, in radix `sys`;
// in radix 256 the digit is the low byte of the difference.
inline void subtract_column(byte* r, buble j, buble sys, bool bytes, buble& b) {
    const buble a = *r - (j + b);  // j + b off the chain through the digit
    if (bytes) {
        b = static_cast<buble>(static_cast<duble>(a) >> 31);
        *r = static_cast<byte>(a);
    } else {
        b = a < 0 ? 1 : 0;
        *r = static_cast<byte>(a + (b ? sys : 0));
    }
}

// The columns of a shifted divisor j that a subtraction has to visit: runs
// [from, to) that begin and end with a non-zero digit of j, lowest first, and
// hold fewer than kGap zeros in a row. Outside the runs j's digits are 0, and
// a column there with no borrow coming in leaves its digit as it is and lends
// nothing: a subtraction starts at the first run without a borrow, and after a
// run carries its borrow only as far as it goes before the next run starts.
constexpr std::int32_t kGap = 2;

// Room for the runs of a divisor of up to kMostRuns digits.
constexpr std::int32_t kMostRuns = 64;

struct divisor_runs {
    std::int32_t count = 0;
    std::int32_t from[kMostRuns];
    std::int32_t to[kMostRuns];
};

// The runs of j[0 .. nj).
void find_runs(const byte* j, std::int32_t nj, divisor_runs& runs) {
    runs.count = 0;
    runs.from[1] = runs.to[1] = 0;  // read by a pass whatever the count
    for (std::int32_t k = 0; k < nj; ++k) {
        if (j[k] == 0) continue;
        if (runs.count > 0 && k - runs.to[runs.count - 1] < kGap) {
            runs.to[runs.count - 1] = k + 1;
        } else {
            runs.from[runs.count] = k;
            runs.to[runs.count++] = k + 1;
        }
    }
}

// r[from .. next) -= j[from .. to) in radix `sys` with the borrow `b` (0 or 1)
// coming in, on the digits behind the addresses `r`, for to <= next: j's
// digits from `to` on are 0, so the borrow is carried only as far as it goes
// and no further than `next`; the borrow out (0 or 1).
template <bool bytes>
inline buble subtract_run(byte* const* r, const byte* j, std::int32_t from, std::int32_t to,
                          std::int32_t next, buble sys, buble b) {
    std::int32_t k = from;
    do subtract_column(r[k], j[k], sys, bytes, b);  // a run is never empty
    while (++k < to);
    for (; b != 0 && k < next; ++k) subtract_column(r[k], 0, sys, bytes, b);
    return b;
}

// r[0 .. nr) -= j[0 .. nj) in radix `sys`, for nj <= nr, on the digits behind
// the addresses `r`, visiting the runs of j and the columns their borrows
// reach; the borrow out of the top digit (0 or 1).
template <bool bytes>
buble subtract_runs(byte* const* r, std::int32_t nr, const byte* j, const divisor_runs& runs,
                    buble sys) {
    buble b = 0;
    const std::int32_t last = runs.count - 1;
    for (std::int32_t i = 0; i < last; ++i) {
        b = subtract_run<bytes>(r, j, runs.from[i], runs.to[i], runs.from[i + 1], sys, b);
    }
    return subtract_run<bytes>(r, j, runs.from[last], runs.to[last], nr, sys, b);
}

// r becomes sys^nr - r: the negation plus() makes after a final borrow.
void negate_digits(byte* const* r, std::int32_t nr, buble sys) {
    buble b = 0;
    for (std::int32_t k = 0; k < nr; ++k) {
        const buble a = -*r[k] - b;
        b = a < 0 ? 1 : 0;
        *r[k] = static_cast<byte>(a + (b ? sys : 0));
    }
}

// Adds 1 at the digit `at` of d[0 .. nd), at < nd, carrying upwards; the carry
// out of the top digit (0 or 1).
buble add_unit(byte* const* d, std::int32_t nd, std::int32_t at, buble sys) {
    for (std::int32_t k = at; k < nd; ++k) {
        if (*d[k] + 1 < sys) {
            ++*d[k];
            return 0;
        }
        *d[k] = 0;
    }
    return 1;
}

}  // namespace

std::int32_t numero::digit_addresses(byte** at) {
    std::int32_t n = 0;
    cisla.start();
    while ((num = as_digit(cisla.get()))) {
        if (n == kHeld) return -1;
        at[n++] = num;
    }
    return n;
}

std::int32_t numero::unit_position() {
    byte* at[kHeld];
    const std::int32_t n = digit_addresses(at);
    if (n < 1 || *at[n - 1] != 1) return -1;
    for (std::int32_t k = 0; k + 1 < n; ++k) {
        if (*at[k] != 0) return -1;
    }
    return n - 1;
}

std::uint32_t numero::subtract_while_positive(numero* j, numero* d, numero* mm) {
    std::uint32_t count = 0;
    const buble sys = SystemSize;
    byte* r[kHeld];
    byte* ja[kHeld];
    byte jv[kHeld];
    std::int32_t nr = digit_addresses(r);
    const std::int32_t nj = j->digit_addresses(ja);
    const std::int32_t unit = d ? mm->unit_position() : 0;
    if (nr < 0 || nj < 1 || unit < 0) {
        // Too long to hold: the general operations, one walk each.
        while (sign == 1) {
            minus(j);
            if (d) d->plus(mm);
            ++count;
        }
        tally_subtractions(count, std::uint64_t{count} * static_cast<std::uint32_t>(j->mist()));
        return count;
    }
    for (std::int32_t k = 0; k < nj; ++k) jv[k] = *ja[k];
    static_assert(kHeld <= kMostRuns, "a held divisor has room for its runs");
    divisor_runs runs;
    find_runs(jv, nj, runs);
    // Divisors of one run (tessik's, the trial divisions') and of two (ravelo's
    // reductions, a low digit and the top one) are subtracted from their
    // bounds held in the pass, without the list of runs.
    const std::int32_t n_runs = runs.count;
    const std::int32_t from0 = runs.from[0];
    const std::int32_t to0 = runs.to[0];
    const std::int32_t from1 = runs.from[1];
    const std::int32_t to1 = runs.to[1];
    std::uint32_t whole = 0;  // the subtractions by minus(), which take every column
    byte* da[kHeld];
    std::int32_t nd = d ? d->digit_addresses(da) : 0;
    // The pass, for digits of one byte or not, with or without a quotient, and
    // for a divisor of one run, of two, or of any number (`shape` 1, 2 or 0).
    auto pass = [&](auto bytes_tag, auto quotient_tag, auto shape_tag) {
        constexpr bool bytes = decltype(bytes_tag)::value;
        constexpr bool quotient = decltype(quotient_tag)::value;
        constexpr int shape = decltype(shape_tag)::value;
        byte* top = nr > 0 ? r[nr - 1] : nullptr;  // the receiver's top digit
        while (sign == 1) {
            ++count;
            if (nr < nj) {
                // Shorter than j: the receiver grows digits; the general minus.
                minus(j);
                ++whole;
                nr = digit_addresses(r);
                top = r[nr - 1];
            } else if ((shape == 1   ? subtract_run<bytes>(r, jv, from0, to0, nr, sys, 0)
                        : shape == 2 ? subtract_run<bytes>(
                                           r, jv, from1, to1, nr, sys,
                                           subtract_run<bytes>(r, jv, from0, to0, from1, sys, 0))
                                     : subtract_runs<bytes>(r, nr, jv, runs, sys)) != 0) {
                // Below zero: |j| - |this| with the sign of -j, as plus() leaves it.
                negate_digits(r, nr, sys);
                sign = -1;
                clean();
            } else if (*top == 0) {
                clean();  // the top digit is trimmed: the addresses change
                nr = digit_addresses(r);
                top = r[nr - 1];
            }
            if (!quotient) continue;
            if (d->sign == 1 && nd > unit) {
                if (add_unit(da, nd, unit, sys) != 0) {
                    d->add(1);  // the carry out of the top, as plus() appends it
                    nd = d->digit_addresses(da);
                }
            } else {
                d->plus(mm);
                nd = d->digit_addresses(da);
            }
        }
    };
    auto shaped = [&](auto bytes_tag, auto quotient_tag) {
        if (n_runs == 1) return pass(bytes_tag, quotient_tag, std::integral_constant<int, 1>{});
        if (n_runs == 2) return pass(bytes_tag, quotient_tag, std::integral_constant<int, 2>{});
        pass(bytes_tag, quotient_tag, std::integral_constant<int, 0>{});
    };
    if (sys == 256) {
        d ? shaped(std::true_type{}, std::true_type{})
          : shaped(std::true_type{}, std::false_type{});
    } else {
        d ? shaped(std::false_type{}, std::true_type{})
          : shaped(std::false_type{}, std::false_type{});
    }
    std::int32_t run_columns = 0;
    for (std::int32_t i = 0; i < runs.count; ++i) run_columns += runs.to[i] - runs.from[i];
    tally_subtractions(count,
                       std::uint64_t{count - whole} * static_cast<std::uint32_t>(run_columns) +
                           std::uint64_t{whole} * static_cast<std::uint32_t>(nj));
    return count;
}

std::int32_t numero::divisor_digits() {
    std::int32_t count = 0;
    bool zero = true;
    cisla.start();
    while ((num = as_digit(cisla.get()))) {
        ++count;
        if (*num != 0) zero = false;
    }
    // A zero with high zero digits is zero too: subtracting it would never end.
    return zero ? 0 : count;
}

void numero::deleno(numero* i) {
    if (i == this) return on_copy(&numero::deleno);
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    numero j(SystemSize);
    numero d(SystemSize);
    numero mm(SystemSize);
    const std::int8_t savesgn = static_cast<std::int8_t>(sign * i->sign);
    sign = 1;
    std::int32_t m = i->divisor_digits();
    while (m > 0) {
        j.copy(i);
        j.setsign(1);
        mm.insert(1);
        const std::int32_t n = i->mist();
        m = mist() - n;
        // j = |i| * radix^(m - 1) and mm = radix^(m - 1); both unshifted for m <= 1.
        for (std::int32_t k = 1; k < m; ++k) {
            j.addl(0);
            mm.addl(0);
        }
        subtract_while_positive(&j, &d, &mm);
        plus(&j);  // undo the subtraction that went below zero
        d.minus(&mm);
    }
    copy(&d);
    setsign(savesgn);  // a zero divisor leaves the quotient zero with this sign
}

void numero::modulo(numero* i) {
    if (i == this) return on_copy(&numero::modulo);
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    numero j(SystemSize);
    const std::int8_t savesgn = sign;
    sign = 1;
    std::int32_t m = i->divisor_digits();  // a zero divisor changes nothing
    while (m > 0) {
        j.copy(i);
        j.setsign(1);
        const std::int32_t n = i->mist();
        m = mist() - n;
        for (std::int32_t k = 1; k < m; ++k) j.addl(0);
        subtract_while_positive(&j, nullptr, nullptr);
        plus(&j);  // undo the subtraction that went below zero
    }
    setsign(savesgn);
}
