// The magnitude layer's routines on whole lists: trimming, adding a multiple of
// a power of the radix, and the division pass.
//
// The division pass subtracts the shifted divisor j from x until x goes below
// zero. Between two subtractions neither list changes shape: j stays as it is,
// and x keeps its digit blocks until its top digit becomes 0. So the pass holds
// x's digit addresses and j's digit values in spans, runs its subtractions on
// them until x changes shape, trims x's top and takes the addresses again. Each
// subtraction writes x's own digit blocks and visits only the columns that can
// change: those of j's non-zero digits and those their borrows reach. A span
// holds kHeld digits in place and takes room for more from the library's heap.
// In radix 256 the columns a subtraction changes, for a divisor of one short
// run or of two one-digit runs, are held in windows: adjacent digits in one
// machine word.
#include "numero/magnitude.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "numero/heap.h"
#include "numero/tally.h"

namespace magnitude {

void trim(vertex& x) {
    x.start();
    const otype head = x.get();
    for (auto* top = as_digit(x.getl()); top != head && *top == 0; top = as_digit(x.getl())) {
        x.dell();
    }
}

namespace {

// x's digit `at`, cx set just past it: x grows the zeros below `at` that it
// lacks, and null stands for a digit `at` it lacks too.
byte* walk_to(vertex& x, vertex::order*& cx, std::int32_t at) {
    x.start();
    cx = x.cursor();
    byte* d = next_digit(cx);
    std::int32_t k = 0;
    for (; d && k < at; ++k) d = next_digit(cx);
    for (; k < at; ++k) x.addl(new_digit(0));
    return d;
}

}  // namespace

void add_units(vertex& x, std::int32_t at, duble n, buble sys) {
    if (n == 0) return;
    const auto radix = static_cast<duble>(sys);
    vertex::order* cx = nullptr;
    for (byte* d = walk_to(x, cx, at); d && n != 0; d = next_digit(cx)) {
        const duble a = *d + n % radix;  // below 2 * radix
        n = n / radix + (a >= radix ? 1 : 0);
        *d = static_cast<byte>(a >= radix ? a - radix : a);
    }
    for (; n != 0; n /= radix) x.addl(new_digit(static_cast<byte>(n % radix)));  // x has ended
}

namespace {

// The most elements a pass's buffer holds in place.
constexpr std::int32_t kHeld = 64;

// A pass's buffer of T: kHeld elements in place, more in a block of the
// library's heap, whose refusal is the out-of-memory stop. Never cleared.
template <class T>
class room {
  public:
    room() = default;
    ~room() {
        if (at_ != in_place_) heap_free(at_);
    }
    room(const room&) = delete;
    room& operator=(const room&) = delete;

    T* data() { return at_; }
    const T* data() const { return at_; }
    std::int32_t size() const { return size_; }

    // Room for n elements, the first `keep` of them kept.
    T* reserve(std::int32_t n, std::int32_t keep) {
        if (n > size_) grow(n, keep);
        return at_;
    }

    // Holds what `of` gives for each digit address of x, lowest first; their
    // count. It counts in locals: a digit's store may alias any member.
    template <class Of>
    std::int32_t fill(vertex& x, Of of) {
        x.start();
        vertex::order* cx = x.cursor();
        T* slot = at_;
        std::int32_t k = 0;
        std::int32_t size = size_;
        while (byte* d = next_digit(cx)) {
            if (k == size) {
                slot = reserve(k + 1, k);
                size = size_;
            }
            slot[k++] = of(d);
        }
        return k;
    }

  private:
    void grow(std::int32_t n, std::int32_t keep) {
        std::size_t size = static_cast<std::size_t>(size_);
        while (size < static_cast<std::size_t>(n)) size *= 2;
        auto* block = static_cast<T*>(heap_alloc(size * sizeof(T)));
        if (!block) vertex::allocerr();
        std::memcpy(block, at_, static_cast<std::size_t>(keep) * sizeof(T));
        if (at_ != in_place_) heap_free(at_);
        at_ = block;
        size_ = static_cast<std::int32_t>(size);
    }

    T in_place_[kHeld];
    T* at_ = in_place_;
    std::int32_t size_ = kHeld;
};

// The digits of a number by their addresses, least significant first.
struct span {
    room<byte*> at;
    std::int32_t n = 0;  // the digit count

    // Takes the addresses of x's digits.
    void take(vertex& x) {
        n = at.fill(x, [](byte* d) { return d; });
    }
    // The most significant digit's address, for n > 0.
    byte* top() {
        assert(n > 0);
        return at.data()[n - 1];
    }
};

// The negation after a final borrow, on the digits of a span.
void negate_span(span& s, buble sys) {
    byte* const* at = s.at.data();
    const std::int32_t n = s.n;
    std::int32_t k = 0;
    negate_walk([at, n, &k]() -> byte* { return k < n ? at[k++] : nullptr; }, sys);
}

// The columns of a shifted divisor j that a subtraction has to visit: runs
// [from, to) that begin and end with a non-zero digit of j, lowest first, and
// hold fewer than kGap zeros in a row. Outside the runs j's digits are 0, and
// a column there with no borrow coming in leaves its digit as it is and lends
// nothing: a subtraction starts at the first run without a borrow, and after a
// run carries its borrow only as far as it goes before the next run starts.
constexpr std::int32_t kGap = 2;

// The shifted divisor as a pass holds it: its digit values and runs.
struct divisor {
    std::int32_t nj = 0;
    room<byte> jv;
    std::int32_t count = 0;  // the runs; fewer than digits
    room<std::int32_t> from;
    room<std::int32_t> to;
    std::int32_t columns = 0;  // the columns of all runs

    // Takes the digits of j and finds their runs (none when every digit is 0).
    void take(vertex& j) {
        nj = jv.fill(j, [](const byte* d) { return *d; });
        find_runs(jv.data(), from.reserve(nj, 0), to.reserve(nj, 0));
    }

  private:
    void find_runs(const byte* j, std::int32_t* f, std::int32_t* t) {
        std::int32_t c = 0;
        for (std::int32_t k = 0; k < nj; ++k) {
            if (j[k] == 0) continue;
            if (c > 0 && k - t[c - 1] < kGap) {
                t[c - 1] = k + 1;
            } else {
                f[c] = k;
                t[c++] = k + 1;
            }
        }
        std::int32_t all = 0;
        for (std::int32_t i = 0; i < c; ++i) all += t[i] - f[i];
        count = c;
        columns = all;
    }
};

// A held divisor as the steps read it: plain pointers, which the byte stores
// of a step cannot change, so that they stay in registers.
struct divisor_view {
    explicit divisor_view(const divisor& j)
        : jv(j.jv.data()), from(j.from.data()), to(j.to.data()), count(j.count), nj(j.nj) {}

    const byte* jv;
    const std::int32_t* from;
    const std::int32_t* to;
    std::int32_t count;
    std::int32_t nj;
};

// Carries the borrow `b` (0 or 1) into r[k .. next), no further than it goes:
// j's digits there are 0; the borrow out (0 or 1).
template <class Radix>
inline buble carry_borrow(byte* const* r, std::int32_t k, std::int32_t next, Radix sys, buble b) {
    for (; b != 0 && k < next; ++k) *r[k] = subtract_column(*r[k], 0, sys, b);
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
    do *r[k] = subtract_column(*r[k], j[k], sys, b);  // a run is never empty
    while (++k < to);
    return carry_borrow(r, k, next, sys, b);
}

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
    c.v = subtract_column(c.v, c.j, sys, b);
    *c.low = static_cast<byte>(c.v);
    std::int32_t k = c.from + 1;
    if constexpr (!one_column) {
        for (; k < c.to; ++k) *r[k] = subtract_column(*r[k], j[k], sys, b);
    }
    if (!c.above) return carry_borrow(r, k, next, sys, b);
    c.w = subtract_column(c.w, 0, sys, b);
    *c.above = static_cast<byte>(c.w);
    return carry_borrow(r, k + 1, next, sys, b);
}

// j's first two runs as a pass of `shape` holds them.
struct first_runs {
    held_run low, high;
};

// The held runs of the receiver r[0 .. nr) for j's first runs, for nj <= nr.
template <int shape>
inline first_runs hold(byte* const* r, std::int32_t nr, const divisor_view& j) {
    auto run = [r, &j](std::int32_t i, std::int32_t next) {
        const std::int32_t from = j.from[i];
        const std::int32_t to = j.to[i];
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
        c.low = run(0, j.from[1]);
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
inline buble subtract_shifted(byte* const* r, std::int32_t nr, const divisor_view& j, first_runs& c,
                              Radix sys) {
    if constexpr (shape == 1) {
        return subtract_run<false>(c.low, r, j.jv, nr, sys, 0);
    } else if constexpr (shape == 2) {
        const buble low = subtract_run<true>(c.low, r, j.jv, c.high.from, sys, 0);
        return subtract_run<true>(c.high, r, j.jv, nr, sys, low);
    } else {
        buble borrow = 0;
        const std::int32_t last = j.count - 1;
        for (std::int32_t i = 0; i < last; ++i) {
            borrow = subtract_run(r, j.jv, j.from[i], j.to[i], j.from[i + 1], sys, borrow);
        }
        return subtract_run(r, j.jv, j.from[last], j.to[last], nr, sys, borrow);
    }
}

// In radix 256 the digits a step changes can be held as windows: adjacent
// columns of x in one machine word, the lowest column in its low byte, so that
// one machine subtraction takes them all, its borrow running through them as
// it would through the columns one by one, and a word below zero is a borrow
// out of the window's top column (its bytes then hold the digits the columns
// would, 256^width more). A window lives in locals whose address is never
// taken: the byte stores of a step, which may alias anything in memory, leave
// it in a register. Each step still stores every digit of its windows into
// its block.
template <int width>
struct window {
    static_assert(width >= 1 && width <= 3);
    byte* at[width];
    buble v = 0;  // x's digits in the window's columns
    buble j = 0;  // j's digits there

    // The window of r[from .. from + width) and j's digits there.
    window(byte* const* r, const divisor_view& jn, std::int32_t from) {
        for (std::int32_t k = 0; k < width; ++k) {
            at[k] = r[from + k];
            v |= buble{*at[k]} << (8 * k);
            if (from + k < jn.nj) j |= buble{jn.jv[from + k]} << (8 * k);
        }
    }
    // Stores the digits of v into their blocks.
    void store() const {
        for (std::int32_t k = 0; k < width; ++k) *at[k] = static_cast<byte>(v >> (8 * k));
    }
    // v, gone below zero, as the digits the columns hold; the borrow out, 1.
    buble wrap() {
        v += buble{1} << (8 * width);
        return 1;
    }
};

// The steps until x changes shape, for j one run and x's top digit at most
// two columns above the run's lowest: one window holds every column a step
// changes. Their number; `below` as steps_in_shape() sets it.
template <int width>
std::uint32_t one_window_steps(byte* const* r, const divisor_view& j, bool& below) {
    window<width> x(r, j, j.from[0]);
    const buble top = buble{1} << (8 * (width - 1));  // the least with a top digit not 0
    const buble jw = x.j;
    std::uint32_t n = 0;
    do {
        ++n;
        x.v -= jw;
        x.store();
    } while (x.v >= top);
    below = x.v < 0;
    return n;
}

// The steps until x changes shape, for j two runs of one column each and x's
// top digit the high run's column or the one above it: a window of the low
// run's column and the one above, and one from the high run's column to the
// top. A borrow out of the low window ripples through
// memory to the high run, rarely: the runs lie at least kGap zeros apart.
template <int high_width>
std::uint32_t two_window_steps(byte* const* r, const divisor_view& j, bool& below) {
    const std::int32_t low = j.from[0];
    const std::int32_t high = j.from[1];
    assert(high >= low + 1 + kGap);
    window<2> lo(r, j, low);
    window<high_width> hi(r, j, high);
    const buble top = buble{1} << (8 * (high_width - 1));
    const buble jl = lo.j;
    const buble jh = hi.j;
    std::uint32_t n = 0;
    for (;;) {
        for (;;) {  // the steps whose borrow stays in the low window
            ++n;
            lo.v -= jl;
            if (lo.v < 0) break;
            lo.store();
            hi.v -= jh;
            hi.store();
            if (hi.v < top) {
                below = hi.v < 0;
                return n;
            }
        }
        const buble b = carry_borrow(r, low + 2, high, radix_256{}, lo.wrap());
        lo.store();
        hi.v -= jh + b;
        hi.store();
        if (hi.v < top) {
            below = hi.v < 0;
            return n;
        }
    }
}

// The steps on x held in r[0 .. nr) in windows, when j and x have a shape
// windows hold: true, their number in n; else false.
inline bool window_steps(byte* const* r, std::int32_t nr, const divisor_view& j, bool& below,
                         std::uint32_t& n) {
    if (j.count == 1) {
        switch (nr - j.from[0]) {  // the columns from the run's lowest to the top
            case 1:
                n = one_window_steps<1>(r, j, below);
                return true;
            case 2:
                n = one_window_steps<2>(r, j, below);
                return true;
            case 3:
                n = one_window_steps<3>(r, j, below);
                return true;
            default:
                return false;
        }
    }
    if (j.count != 2 || j.to[0] - j.from[0] != 1 || j.to[1] - j.from[1] != 1) return false;
    if (nr == j.to[1]) {
        n = two_window_steps<1>(r, j, below);
        return true;
    }
    if (nr == j.to[1] + 1) {
        n = two_window_steps<2>(r, j, below);
        return true;
    }
    return false;
}

// The steps on x held in r[0 .. nr), for nj <= nr, until x changes shape: its
// top digit becomes 0, or a step goes below zero (`below`); their number.
template <int shape, class Radix>
std::uint32_t steps_in_shape(byte* const* r, std::int32_t nr, const divisor& held, const byte* top,
                             Radix sys, bool& below) {
    const divisor_view j(held);
    assert(j.nj <= nr);
    if constexpr (std::is_same_v<Radix, radix_256>) {
        std::uint32_t n = 0;
        if (window_steps(r, nr, j, below, n)) return n;
    }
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

// A pass on x held in `r`: the shifted divisor jn as `j`, and the
// subtractions made on every column (x shorter than j).
struct pass {
    pass(vertex& x_, vertex& jn_) : x(x_), jn(jn_) {}

    vertex& x;
    vertex& jn;
    span r;  // not cleared: a pass writes what it reads
    divisor j;
    std::uint32_t whole = 0;
};

// x -= j on every column, x growing digits to j's length; whether it went
// below zero, x then negated.
bool subtract_whole(vertex& x, vertex& j, buble sys) {
    if (combine<subtract_column<buble>>(x, j, sys) == 0) return false;
    negate(x, sys);
    return true;
}

// The subtractions of a pass until x goes below zero.
template <int shape, class Radix>
pass_result subtract_pass(pass& p, Radix sys) {
    std::uint32_t count = 0;
    for (;;) {
        p.r.take(p.x);
        bool below = false;
        if (p.r.n < p.j.nj) {
            below = subtract_whole(p.x, p.jn, sys);  // x grows digits
            ++p.whole;
            ++count;
        } else {
            count += steps_in_shape<shape>(p.r.at.data(), p.r.n, p.j, p.r.top(), sys, below);
            if (below) negate_span(p.r, sys);
        }
        if (below) return {count, true};
        trim(p.x);  // the top digit became 0
    }
}

// The pass for the shape of j, in radix `sys`.
template <class Radix>
pass_result subtract_by_shape(pass& p, Radix sys) {
    const divisor& j = p.j;
    if (j.count == 1) return subtract_pass<1>(p, sys);
    const bool digits =
        j.to.data()[0] - j.from.data()[0] == 1 && j.to.data()[1] - j.from.data()[1] == 1;
    if (j.count == 2 && digits) return subtract_pass<2>(p, sys);
    return subtract_pass<0>(p, sys);
}

}  // namespace

pass_result subtract_while_positive(vertex& x, vertex& j, buble sys) {
    pass p(x, j);
    p.j.take(j);
    if (p.j.count == 0) return {0, false};  // j is zero: it would never end
    const pass_result result =
        sys == 256 ? subtract_by_shape(p, radix_256{}) : subtract_by_shape(p, sys);
    const std::uint32_t count = result.count;
    tally_subtractions(count,
                       std::uint64_t{count - p.whole} * static_cast<std::uint32_t>(p.j.columns) +
                           std::uint64_t{p.whole} * static_cast<std::uint32_t>(p.j.nj));
    return result;
}

}  // namespace magnitude
