// Division and remainder by repeated subtraction of the shifted divisor.
//
// Within one pass neither list changes shape between two subtractions: the
// shifted divisor `j` stays as it is, and the receiver keeps its digit blocks
// until its top digit is trimmed or its sign turns. So a pass holds the
// receiver's digit addresses and j's digit values, subtracts on them, and
// takes the addresses again only after a trim. Each subtraction still writes
// the receiver's own digit blocks, with the same final-borrow negation and
// trimming as plus(), and the quotient still grows by one plus() of `mm` (or
// the same carry, made in d's own blocks) per subtraction. A subtraction visits
// only the columns that can change: those of j's non-zero digits and those
// their borrows reach. A number longer than kHeld digits takes the general
// minus() for the whole pass.
#include <cassert>

#include "numero/magnitude.h"
#include "numero/numero.h"
#include "numero/tally.h"

using magnitude::kHeld;
using magnitude::span;

bool span::take(numero& x) {
    n = 0;
    x.cisla.start();
    while (byte* d = as_digit(x.cisla.get())) {
        if (n == kHeld) {
            n = -1;
            return false;
        }
        at[n++] = d;
    }
    return true;
}

std::int32_t magnitude::unit_position(const span& s) {
    if (s.n < 1 || *s.top() != 1) return -1;
    for (std::int32_t k = 0; k + 1 < s.n; ++k) {
        if (*s.at[k] != 0) return -1;
    }
    return s.n - 1;
}

buble magnitude::add_unit(const span& s, std::int32_t at, buble sys) {
    assert(at < s.n);
    for (std::int32_t k = at; k < s.n; ++k) {
        if (*s.at[k] + 1 < sys) {
            ++*s.at[k];
            return 0;
        }
        *s.at[k] = 0;
    }
    return 1;
}

namespace {

// The columns of a shifted divisor j that a subtraction has to visit: runs
// [from, to) that begin and end with a non-zero digit of j, lowest first, and
// hold fewer than kGap zeros in a row. Outside the runs j's digits are 0, and
// a column there with no borrow coming in leaves its digit as it is and lends
// nothing: a subtraction starts at the first run without a borrow, and after a
// run carries its borrow only as far as it goes before the next run starts.
constexpr std::int32_t kGap = 2;

struct divisor_runs {
    std::int32_t count = 0;
    std::int32_t from[kHeld];  // a held divisor has fewer runs than digits
    std::int32_t to[kHeld];
    std::int32_t columns = 0;  // the columns of all runs
};

// The runs of j[0 .. nj), for a j that is not zero.
void find_runs(const byte* j, std::int32_t nj, divisor_runs& runs) {
    for (std::int32_t k = 0; k < nj; ++k) {
        if (j[k] == 0) continue;
        if (runs.count > 0 && k - runs.to[runs.count - 1] < kGap) {
            runs.to[runs.count - 1] = k + 1;
        } else {
            runs.from[runs.count] = k;
            runs.to[runs.count++] = k + 1;
        }
    }
    assert(runs.count >= 1);  // j is not zero
    for (std::int32_t i = 0; i < runs.count; ++i) runs.columns += runs.to[i] - runs.from[i];
}

// r[from .. next) -= j[from .. to) with the borrow `b` (0 or 1) coming in, on
// the digits behind the addresses `r`, for from < to <= next: j's digits from
// `to` on are 0, so the borrow is carried only as far as it goes and no
// further than `next`; the borrow out (0 or 1).
template <class Radix>
inline buble subtract_run(byte* const* r, const byte* j, std::int32_t from, std::int32_t to,
                          std::int32_t next, Radix sys, buble b) {
    std::int32_t k = from;
    do *r[k] = magnitude::subtract_column(*r[k], j[k], sys, b);  // a run is never empty
    while (++k < to);
    for (; b != 0 && k < next; ++k) *r[k] = magnitude::subtract_column(*r[k], 0, sys, b);
    return b;
}

// The shifted divisor as a pass holds it: its digit values and runs, and the
// bounds of its first two runs in a value of their own, which a pass keeps in
// registers (the digit stores could change anything held in memory).
struct divisor {
    std::int32_t nj;
    byte jv[kHeld];
    divisor_runs runs;
};

struct first_runs {
    std::int32_t from0, to0, from1, to1;
};

// The step a pass repeats: r[0 .. nr) -= j, of nj <= nr digits, visiting the runs of
// j and the columns their borrows reach; the borrow out of the top digit (0 or
// 1). Specialised on the shape of j: one run (tessik's divisors, the trial
// divisions'), two (ravelo's reductions: a low digit and the top one), or any.
template <int shape, class Radix>
inline buble subtract_shifted(byte* const* r, std::int32_t nr, std::int32_t nj, const divisor& j,
                              first_runs b, Radix sys) {
    assert(nj <= nr);
    if constexpr (shape == 1) {
        return subtract_run(r, j.jv, b.from0, b.to0, nr, sys, 0);
    } else if constexpr (shape == 2) {
        const buble low = subtract_run(r, j.jv, b.from0, b.to0, b.from1, sys, 0);
        return subtract_run(r, j.jv, b.from1, b.to1, nr, sys, low);
    } else {
        buble borrow = 0;
        const std::int32_t last = j.runs.count - 1;
        for (std::int32_t i = 0; i < last; ++i) {
            borrow = subtract_run(r, j.jv, j.runs.from[i], j.runs.to[i], j.runs.from[i + 1], sys,
                                  borrow);
        }
        return subtract_run(r, j.jv, j.runs.from[last], j.runs.to[last], nr, sys, borrow);
    }
}

// The quotient of a pass: d, which grows by mm = radix^unit per subtraction.
struct quotient {
    numero* d;
    numero* mm;
    std::int32_t unit;
    span at;

    // d->plus(mm), made in d's own blocks while d is positive and longer than
    // mm (only a carry out of the top then changes d's list).
    void count_one(buble sys) {
        if (d->getsign() == 1 && at.n > unit) {
            if (magnitude::add_unit(at, unit, sys) == 0) return;
            d->add(1);  // the carry out of the top, as plus() appends it
        } else {
            d->plus(mm);
        }
        at.take(*d);
    }
};

// The bounds of j's first runs that a pass of `shape` reads.
template <int shape>
first_runs bounds_of(const divisor_runs& runs) {
    if constexpr (shape == 2) return {runs.from[0], runs.to[0], runs.from[1], runs.to[1]};
    return {runs.from[0], runs.to[0], 0, 0};
}

// A pass on a receiver x held in `r`: the shifted divisor jn as `j`, the
// quotient if any, and the subtractions made by minus() (x shorter than j,
// which take every column).
struct pass {
    numero& x;
    numero& jn;
    quotient* q;
    span r;
    divisor j;
    std::uint32_t whole = 0;

    // Takes the addresses of x's digits again, and its top digit's into `top`;
    // their count.
    std::int32_t retake(byte*& top) {
        r.take(x);
        top = r.n > 0 ? r.top() : nullptr;
        return r.n;
    }
};

// The subtractions of a pass while x is positive; the number of them.
template <int shape, class Radix>
std::uint32_t subtract_pass(pass& p, Radix sys) {
    const first_runs bounds = bounds_of<shape>(p.j.runs);
    const std::int32_t nj = p.j.nj;
    byte* top = nullptr;  // held here, as the bounds: the digit stores could change p
    std::int32_t nr = p.retake(top);
    std::uint32_t count = 0;
    while (p.x.getsign() == 1) {
        ++count;
        if (nr < nj) {
            p.x.minus(&p.jn);  // x grows digits: the general subtraction
            ++p.whole;
            nr = p.retake(top);
        } else if (subtract_shifted<shape>(p.r.at, nr, nj, p.j, bounds, sys) != 0) {
            // Below zero: |j| - |x| with the sign of -j, as plus() leaves it.
            magnitude::negate(p.r, sys);
            p.x.setsign(-1);
            p.x.clean();
        } else if (*top == 0) {
            p.x.clean();  // the top digit is trimmed: the addresses change
            nr = p.retake(top);
        }
        if (p.q) p.q->count_one(sys);
    }
    return count;
}

// The pass for the shape of j, in radix `sys`.
template <class Radix>
std::uint32_t subtract_by_shape(pass& p, Radix sys) {
    if (p.j.runs.count == 1) return subtract_pass<1>(p, sys);
    if (p.j.runs.count == 2) return subtract_pass<2>(p, sys);
    return subtract_pass<0>(p, sys);
}

// Subtracts jn from x while x is positive, as repeated x.minus(jn) would, and
// when `q` is given adds mm to its d after each subtraction, as d->plus(mm)
// would. The general operations when a number is too long to hold.
void subtract_while_positive(numero& x, numero& jn, quotient* q) {
    pass p{x, jn, q, {}, {}};
    span ja;
    if (!p.r.take(x) || !ja.take(jn) || (q && q->unit < 0)) {
        std::uint32_t count = 0;
        for (; x.getsign() == 1; ++count) {
            x.minus(&jn);
            if (q) q->d->plus(q->mm);
        }
        tally_subtractions(count, std::uint64_t{count} * static_cast<std::uint32_t>(jn.mist()));
        return;
    }
    divisor& j = p.j;
    j.nj = ja.n;
    for (std::int32_t k = 0; k < j.nj; ++k) j.jv[k] = *ja.at[k];
    find_runs(j.jv, j.nj, j.runs);
    const buble sys = x.getsys();
    const std::uint32_t count =
        sys == 256 ? subtract_by_shape(p, magnitude::radix_256{}) : subtract_by_shape(p, sys);
    tally_subtractions(count,
                       std::uint64_t{count - p.whole} * static_cast<std::uint32_t>(j.runs.columns) +
                           std::uint64_t{p.whole} * static_cast<std::uint32_t>(j.nj));
}

}  // namespace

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

void numero::divide(numero* i, bool keep_quotient) {
    if (i == this) return on_copy(keep_quotient ? &numero::deleno : &numero::modulo);
    if (SystemSize != i->SystemSize) return;  // radices are never mixed
    numero j(SystemSize);
    numero d(SystemSize);
    numero mm(SystemSize);
    // The quotient's sign, or the remainder's: the dividend's.
    const std::int8_t savesgn = static_cast<std::int8_t>(keep_quotient ? sign * i->sign : sign);
    sign = 1;
    std::int32_t m = i->divisor_digits();  // a zero divisor: no pass
    while (m > 0) {
        j.copy(i);
        j.setsign(1);
        if (keep_quotient) mm.insert(1);
        const std::int32_t n = i->mist();
        m = mist() - n;
        // j = |i| * radix^(m - 1) and mm = radix^(m - 1); both unshifted for m <= 1.
        for (std::int32_t k = 1; k < m; ++k) {
            j.addl(0);
            if (keep_quotient) mm.addl(0);
        }
        quotient q{&d, &mm, 0, {}};
        if (keep_quotient) {
            span unit;
            unit.take(mm);
            q.unit = magnitude::unit_position(unit);
            q.at.take(d);
        }
        subtract_while_positive(*this, j, keep_quotient ? &q : nullptr);
        plus(&j);  // undo the subtraction that went below zero
        if (keep_quotient) d.minus(&mm);
    }
    if (keep_quotient) copy(&d);
    setsign(savesgn);  // a zero divisor leaves the quotient zero with this sign
}

void numero::deleno(numero* i) {
    divide(i, true);
}

void numero::modulo(numero* i) {
    divide(i, false);
}
