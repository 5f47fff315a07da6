// Division and remainder by repeated subtraction of the shifted divisor.
//
// Within one pass neither list changes shape between two subtractions: the
// shifted divisor `j` stays as it is, and the receiver keeps its digit blocks
// until its top digit is trimmed or its sign turns. So a pass holds the
// receiver's digit addresses and j's digit values, runs its subtractions on
// them until the receiver changes shape, and then takes the addresses again.
// Each subtraction still writes the receiver's own digit blocks, with the same
// final-borrow negation and trimming as plus(). It visits only the columns
// that can change: those of j's non-zero digits and those their borrows reach.
// The quotient grows by `mm` per subtraction, as repeated plus() of mm would
// leave it, counted in a machine word and carried into d's blocks when the
// subtractions stop. A number longer than kHeld digits takes the general
// minus() and plus() for the whole pass.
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

duble magnitude::add_units(const span& s, std::int32_t at, duble n, buble sys) {
    assert(at < s.n);
    const auto radix = static_cast<duble>(sys);
    duble c = n;
    for (std::int32_t k = at; k < s.n && c != 0; ++k) {
        const duble a = *s.at[k] + c % radix;  // below 2 * radix
        c = c / radix + (a >= radix ? 1 : 0);
        *s.at[k] = static_cast<byte>(a >= radix ? a - radix : a);
    }
    return c;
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

// Carries the borrow `b` (0 or 1) into r[k .. next), no further than it goes:
// j's digits there are 0; the borrow out (0 or 1).
template <class Radix>
inline buble carry_borrow(byte* const* r, std::int32_t k, std::int32_t next, Radix sys, buble b) {
    for (; b != 0 && k < next; ++k) *r[k] = magnitude::subtract_column(*r[k], 0, sys, b);
    return b;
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
    return carry_borrow(r, k, next, sys, b);
}

// The shifted divisor as a pass holds it: its digit values and runs.
struct divisor {
    std::int32_t nj;
    byte jv[kHeld];
    divisor_runs runs;
};

// One of j's first two runs [from, to), held through a pass: the receiver's
// digits at the run's lowest column and at the column just above it (if below
// `next`, where the borrow stops), their addresses, and j's digit at the
// lowest. Only the pass's steps change those two digits (a borrow stops below
// the next run), so the pass keeps their values in registers and stores them,
// without loading them again, until the receiver changes shape. The column
// above takes every borrow out of the run without a branch; a borrow goes
// further only when it runs through that column too.
struct held_run {
    byte* low = nullptr;
    byte* above = nullptr;  // null when the run ends at `next`
    buble j = 0;
    buble v = 0;  // the digit at `low`
    buble w = 0;  // the digit at `above`
    std::int32_t from = 0;
    std::int32_t to = 0;
};

// subtract_run() on the run `c` holds, its borrow stopping at `next`; for a
// run known to be one column when `one_column`.
template <bool one_column, class Radix>
inline buble subtract_run(held_run& c, byte* const* r, const byte* j, std::int32_t next, Radix sys,
                          buble b) {
    c.v = magnitude::subtract_column(c.v, c.j, sys, b);
    *c.low = static_cast<byte>(c.v);
    std::int32_t k = c.from + 1;
    if constexpr (!one_column) {
        for (; k < c.to; ++k) *r[k] = magnitude::subtract_column(*r[k], j[k], sys, b);
    }
    if (!c.above) return carry_borrow(r, k, next, sys, b);
    c.w = magnitude::subtract_column(c.w, 0, sys, b);
    *c.above = static_cast<byte>(c.w);
    return carry_borrow(r, k + 1, next, sys, b);
}

// j's first two runs as a pass of `shape` holds them.
struct first_runs {
    held_run low, high;
};

// The held runs of the receiver r[0 .. nr) for j's first runs, for nj <= nr.
template <int shape>
inline first_runs hold(byte* const* r, std::int32_t nr, const divisor& j) {
    auto run = [r, &j](std::int32_t i, std::int32_t next) {
        const std::int32_t from = j.runs.from[i];
        const std::int32_t to = j.runs.to[i];
        held_run h{r[from], nullptr, j.jv[from], *r[from], 0, from, to};
        if (to < next) {
            h.above = r[to];
            h.w = *h.above;
        }
        return h;
    };
    first_runs c;
    if constexpr (shape == 1) c.low = run(0, nr);
    if constexpr (shape == 2) {
        c.low = run(0, j.runs.from[1]);
        c.high = run(1, nr);
    }
    return c;
}

// The step a pass repeats: r[0 .. nr) -= j, for nj <= nr, visiting the
// runs of j and the columns their borrows reach; the borrow out of the top
// digit (0 or 1). Specialised on the shape of j, held in `c`: one run
// (tessik's divisors, the trial divisions'), two runs of one digit each
// (ravelo's reductions: a low digit and the top one), or any.
template <int shape, class Radix>
inline buble subtract_shifted(byte* const* r, std::int32_t nr, const divisor& j, first_runs& c,
                              Radix sys) {
    if constexpr (shape == 1) {
        return subtract_run<false>(c.low, r, j.jv, nr, sys, 0);
    } else if constexpr (shape == 2) {
        const buble low = subtract_run<true>(c.low, r, j.jv, c.high.from, sys, 0);
        return subtract_run<true>(c.high, r, j.jv, nr, sys, low);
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
// The pass counts its subtractions in a machine word and adds them to d in
// one carry when the receiver changes shape.
struct quotient {
    // The unit is -1 when mm is not a power of the radix short enough to hold.
    quotient(numero& d_, numero& mm_) : d(&d_), mm(&mm_) {
        span u;
        u.take(mm_);
        unit = magnitude::unit_position(u);
        at.take(d_);
    }

    numero* d;
    numero* mm;
    std::int32_t unit;
    span at;

    // d += n * mm, as n calls of d->plus(mm) would leave it: in d's own blocks
    // while d is positive and longer than mm, where only a carry out of the
    // top changes d's list, by the digits plus() would have appended.
    void count(std::uint32_t n, buble sys) {
        for (; n > 0 && !(d->getsign() == 1 && at.n > unit); --n) {
            d->plus(mm);  // d shorter than mm, or too long to hold
            at.take(*d);
        }
        if (n == 0) return;
        for (duble c = magnitude::add_units(at, unit, n, sys); c != 0; c /= sys) {
            d->add(static_cast<byte>(c % sys));
        }
        at.take(*d);
    }
};

// A pass on a receiver x held in `r`: the shifted divisor jn as `j`, the
// quotient if any, and the subtractions made by minus() (x shorter than j,
// which take every column).
struct pass {
    pass(numero& x_, numero& jn_, quotient* q_) : x(x_), jn(jn_), q(q_) {}

    numero& x;
    numero& jn;
    quotient* q;
    span r;  // not cleared: a pass writes what it reads
    divisor j;
    std::uint32_t whole = 0;
};

// The steps on x held in r[0 .. nr), for nj <= nr, until x changes shape: its
// top digit becomes 0, or a step goes below zero (`below`); their number.
template <int shape, class Radix>
std::uint32_t steps_in_shape(byte* const* r, std::int32_t nr, const divisor& j, const byte* top,
                             Radix sys, bool& below) {
    assert(j.nj <= nr);
    first_runs c = hold<shape>(r, nr, j);
    std::uint32_t n = 0;
    buble b = 0;
    do {
        ++n;
        b = subtract_shifted<shape>(r, nr, j, c, sys);
    } while (b == 0 && *top != 0);
    below = b != 0;
    return n;
}

// The subtractions of a pass while x is positive; the number of them.
template <int shape, class Radix>
std::uint32_t subtract_pass(pass& p, Radix sys) {
    std::uint32_t count = 0;
    while (p.x.getsign() == 1) {
        std::uint32_t made = 1;
        if (!p.r.take(p.x) || p.r.n < p.j.nj) {
            p.x.minus(&p.jn);  // x grows digits: the general subtraction
            ++p.whole;
        } else {
            bool below = false;
            made = steps_in_shape<shape>(p.r.at, p.r.n, p.j, p.r.top(), sys, below);
            if (below) {
                // Below zero: |j| - |x| with the sign of -j, as plus() leaves it.
                magnitude::negate(p.r, sys);
                p.x.setsign(-1);
            }
            p.x.clean();  // the top digit is trimmed, or the sign turned
        }
        count += made;
        if (p.q) p.q->count(made, sys);
    }
    return count;
}

// The pass for the shape of j, in radix `sys`.
template <class Radix>
std::uint32_t subtract_by_shape(pass& p, Radix sys) {
    const divisor_runs& runs = p.j.runs;
    if (runs.count == 1) return subtract_pass<1>(p, sys);
    const bool digits = runs.to[0] - runs.from[0] == 1 && runs.to[1] - runs.from[1] == 1;
    if (runs.count == 2 && digits) return subtract_pass<2>(p, sys);
    return subtract_pass<0>(p, sys);
}

// Subtracts jn from x while x is positive, as repeated x.minus(jn) would, and
// when `q` is given adds mm to its d after each subtraction, as d->plus(mm)
// would. The general operations when a number is too long to hold.
void subtract_while_positive(numero& x, numero& jn, quotient* q) {
    pass p(x, jn, q);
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
        if (keep_quotient) {
            quotient q(d, mm);
            subtract_while_positive(*this, j, &q);
        } else {
            subtract_while_positive(*this, j, nullptr);
        }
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
