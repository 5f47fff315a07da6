// Running fuzz operations on the registers and checking them.
#include "fuzz/machine.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

// The library's friend for tests: reads the digits, head (least significant) first.
struct numero_probe {
    // Walks the number with the list's own cursor: start() rewinds it, and a null from get() ends
    // the loop. `out` is emptied first so that callers can pass the same buffer again.
    static void digits(numero& n, std::vector<int>& out) {
        out.clear();
        n.cisla.start();
        while (otype d = n.cisla.get()) out.push_back(*static_cast<byte*>(d));
    }
};

namespace {

// Reads the argument an operation takes, and points the call at its operand.
void read_argument(reader& in, operand takes, call& c) {
    switch (takes) {
        case operand::none:
            return;
        case operand::number:
        case operand::number_or_self:
            // Points at the register's own model, not at a copy, so a cleaning done by prepare()
            // is seen by the operation that follows.
            c.operand = &c.b.m;
            return;
        case operand::radix:
            // Radix, digit and sign arguments leave `c.operand` null, and call::k() then counts 1.
            c.v = decode_radix(in);
            return;
        case operand::digit:
            c.v = decode_digit(in, c.a.m.radix);
            return;
        case operand::sign:
            c.v = decode_sign(in);
            return;
        case operand::value:
            c.v = decode_value(in);
            break;
        case operand::plus_one:
            c.v = 1;
            break;
        case operand::minus_one:
            c.v = -1;
            break;
    }
    // A plain value is modelled as a radix-256 number held in the call itself. `c.operand` then
    // points into `c`, so a call must not be copied once its argument has been read.
    c.t = temporary(c.v);
    c.operand = &c.t;
}

std::string describe(slot& reg) {
    std::vector<int> got;
    numero_probe::digits(*reg.n, got);
    // Digits are listed least significant first, the model's value in decimal: 258 in radix 256
    // shows as digits [2 1] and value 258.
    std::string text = "sign " + std::to_string(reg.n->getsign()) + " radix " +
                       std::to_string(reg.n->getsys()) + " digits [";
    for (std::size_t k = 0; k < got.size(); ++k) text += (k ? " " : "") + std::to_string(got[k]);
    text += "]; model sign " + std::to_string(reg.m.sign) + " radix " +
            std::to_string(reg.m.radix) + " count " + std::to_string(reg.m.count) + " value " +
            reg.m.mag.get_str(10);
    return text;
}

void print_step(const step& st) {
    std::fprintf(stderr, "#%d %s r%d r%d arg %" PRId64, st.index, operation_of(st.code).name, st.r,
                 st.s, st.arg);
}

// Must follow each change of a register's model, because check() compares the library with `want`
// and not with the model's magnitude.
void refresh(slot& reg) {
    reg.want = digits_of(reg.m);
}

}  // namespace

machine::machine(std::int16_t radix, const limits& bounds, bool trace)
    : bounds_(bounds), trace_(trace) {
    for (slot& reg : regs_) {
        // The library gets the raw radix argument and the model the mapped one, so the first check
        // also covers how the constructor treats a radix out of range.
        reg.n.emplace(radix);
        reg.m.radix = radix_of(radix);
        refresh(reg);
    }
}

void machine::run(reader& in, int index) {
    step st;
    st.index = index;
    // Any byte gives a valid table index: 50 becomes 2, the row "numero(like)".
    st.code = in.next() % kOperations;
    // One byte picks both registers: 6 gives r 2 and s 1. The upper four bits are ignored.
    const std::uint8_t rs = in.next();
    st.r = rs & 3;
    st.s = (rs >> 2) & 3;
    const operation& op = operation_of(st.code);
    // Only copy may have its receiver as its operand; for other operations s moves on to the next
    // register, so r 3 with s 3 becomes s 0.
    if (st.s == st.r && op.takes != operand::number_or_self) st.s = (st.r + 1) & 3;
    call c(regs_[st.r], regs_[st.s]);
    read_argument(in, op.takes, c);
    st.arg = c.v;
    // The argument has been read by now, so a skipped operation uses up the same input bytes as
    // one that runs, and it leaves the registers as they were.
    if (!affordable(op.cost(c), c)) {
        if (trace_) {
            print_step(st);
            std::fprintf(stderr, " (skipped: over the work or length limit)\n");
        }
        return;
    }
    // Comes after the price check, so a skipped operation cleans nothing, and before both calls,
    // so library and model start from the same digits.
    if (op.canonical) prepare(st, c);
    const outcome got = op.run(c);
    compare(st, got, op.model(c), c.x());
    refresh(c.a);  // only the receiver changes
    if (trace_) {
        print_step(st);
        std::fprintf(stderr, "\n  r%d: %s\n", st.r, describe(c.a).c_str());
    }
    // Every register is checked, not just the receiver, to catch an operation that changes its
    // operand or a register it has no business with.
    for (int k = 0; k < kRegisters; ++k) check(st, k);
}

// Spends the price from the budget; false when it is over a limit.
bool machine::affordable(const price& p, const call& c) {
    if (p.digits > bounds_.max_digits) return false;
    const std::int64_t longest = std::max({c.n(), c.k(), std::int64_t{p.digits}});
    // With a floor of 100000 and a scale of 64, the floor decides up to a length of 39 (64 * 1521
    // = 97344) and the square from 40 on (102400).
    const std::int64_t most = std::max(bounds_.op_floor, bounds_.op_scale * longest * longest);
    // A refused operation spends nothing, so a cheaper one later in the input can still run.
    if (p.steps > most || spent_ + p.steps > bounds_.budget) return false;
    spent_ += p.steps;
    return true;
}

// Cleans the operands of one radix that have high zero digits.
void machine::prepare(const step& st, const call& c) {
    // The models of these operations leave the receiver alone when the radixes differ, so there is
    // nothing to prepare. Rows marked canonical all take an operand, which keeps this pointer
    // non-null.
    if (c.a.m.radix != c.operand->radix) return;
    make_canonical(st, st.r);
    if (c.operand == &c.b.m) make_canonical(st, st.s);
}

// Cleans a register with high zero digits, as a step of its own.
void machine::make_canonical(const step& st, int k) {
    slot& reg = regs_[k];
    if (is_canonical(reg.m)) return;
    // A copy of the step with clean's code makes traces and failures name the cleaning, under the
    // index of the operation that needed it.
    step cleaning = st;
    cleaning.code = kCleanCode;
    cleaning.r = k;
    reg.n->clean();
    model_clean(reg.m);
    refresh(reg);
    if (trace_) {
        print_step(cleaning);
        std::fprintf(stderr, " (before the operation)\n");
    }
    // Checking at once puts a wrong clean() down to clean() and not to the operation after it.
    check(cleaning, k);
}

// Compares what the library's call returned with the model's; an operator
// returns its receiver.
void machine::compare(const step& st, const outcome& got, const outcome& want, const numero& x) {
    // The library's outcome picks the comparison. Models of the assigning and arithmetic operators
    // return `nothing`, so `want` is not looked at for an address.
    switch (got.what) {
        case outcome::kind::nothing:
            return;
        case outcome::kind::address:
            if (got.address != &x) fail(st, "the operator returned another address");
            return;
        case outcome::kind::result:
            if (got.result != want.result) {
                fail(st, "result %" PRId64 ", expected %" PRId64, got.result, want.result);
            }
            return;
        case outcome::kind::text:
            if (got.text != want.text) {
                fail(st, "out \"%s\", expected \"%s\"", got.text.c_str(), want.text.c_str());
            }
            return;
    }
}

// Compares one register with its model.
void machine::check(const step& st, int k) {
    slot& reg = regs_[k];
    numero& n = *reg.n;
    if (n.getsign() != reg.m.sign) fail(st, "r%d: sign", k);
    if (n.getsys() != reg.m.radix) fail(st, "r%d: radix", k);
    numero_probe::digits(n, got_);
    // Comparing whole vectors also catches a wrong digit count, such as a missing or extra high
    // zero.
    if (got_ != reg.want) fail(st, "r%d: digits", k);
}

// Reports a difference between the library and its model, then aborts.
void machine::fail(const step& st, const char* format, ...) {
    std::fprintf(stderr, "numero_fuzz: mismatch after ");
    print_step(st);
    std::fprintf(stderr, ": ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    for (int k = 0; k < kRegisters; ++k) {
        std::fprintf(stderr, "  r%d: %s\n", k, describe(regs_[k]).c_str());
    }
    // libFuzzer takes the abort as a crash and keeps the input that led to it.
    std::abort();
}
