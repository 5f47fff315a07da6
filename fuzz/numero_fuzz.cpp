// Differential fuzz target for the big-number library.
//
// The input bytes are decoded into a short program of library operations on
// four numbers (registers). Each register has a model beside it: its magnitude
// in GMP, its sign (a zero may carry -1), its radix and its digit count, which
// together fix every digit. After every operation each register is compared,
// digit by digit, with its model, and every result the operation returns
// (a digit count, a 32-bit value, a decimal text, a comparison, an address) is
// compared with the model's. Any difference aborts with a description.
//
// Built three ways from this one file: as a libFuzzer target, with
// NUMERO_FUZZ_REPLAY as a program that replays files of inputs, and with
// NUMERO_EMPTY_EQUALS_ZERO for the build where a number without digits
// compares like the digit 0.
#include <gmpxx.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "numero/heap.h"
#include "numero/numero.h"

// The library's friend for tests: reads the digits, head (least significant) first.
struct numero_probe {
    static void digits(numero& n, std::vector<int>& out) {
        out.clear();
        n.cisla.start();
        while (otype d = n.cisla.get()) out.push_back(*static_cast<byte*>(d));
    }
};

namespace {

constexpr int kRegisters = 4;
constexpr std::int32_t kMaxDigits = 64;  // no register grows beyond this
constexpr int kMaxOps = 160;             // operations decoded from one input
constexpr long kBudget = 100000;         // estimated digit steps per input

bool trace = false;  // the replay program's --trace: print every operation

// ---------------------------------------------------------------------------
// Decoding the input.

// The input's bytes, front to back; 0 once they have run out.
class reader {
  public:
    reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t next16() {
        const std::uint16_t lo = next();
        return static_cast<std::uint16_t>(lo | next() << 8);
    }
    std::uint32_t next32() {
        const std::uint32_t lo = next16();
        return lo | static_cast<std::uint32_t>(next16()) << 16;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A radix argument: mostly a common one, sometimes any 16-bit value.
std::int16_t decode_radix(reader& in) {
    static const std::int16_t common[] = {10,  2, 3, 16,  256, 7, 255, 5,  128,
                                          100, 4, 8, 129, 0,   1, 257, -1, 300};
    const std::uint8_t k = in.next();
    if (k & 0x80) return static_cast<std::int16_t>(in.next16());
    return common[k % (sizeof common / sizeof common[0])];
}

// A 32-bit argument: a small value, a 16- or 32-bit one, or an edge value.
std::int32_t decode_value(reader& in) {
    static const std::int32_t edges[] = {0,   1,    -1,    INT32_MIN, INT32_MAX, -INT32_MAX, 255,
                                         256, -256, 65535, 65536,     16777216,  1000,       -1000,
                                         10,  9,    99,    100,       -2,        2};
    const std::uint8_t k = in.next();
    switch (k & 3) {
        case 0:
            return static_cast<std::int8_t>(in.next());
        case 1:
            return static_cast<std::int16_t>(in.next16());
        case 2:
            return static_cast<std::int32_t>(in.next32());
        default:
            return edges[(k >> 2) % (sizeof edges / sizeof edges[0])];
    }
}

// A digit for add/addl in `radix`: mostly a valid one, sometimes one at or
// just above the radix, sometimes any byte.
byte decode_digit(reader& in, int radix) {
    const std::uint8_t k = in.next();
    if (k < 0xE0) return static_cast<byte>(k % radix);
    if (k < 0xF0) return static_cast<byte>(std::min(255, radix - 1 + (k - 0xE0)));
    return in.next();
}

// A sign for setsign: +1, -1, 0 or any signed byte.
std::int8_t decode_sign(reader& in) {
    const std::uint8_t k = in.next();
    switch (k & 3) {
        case 0:
            return 1;
        case 1:
            return -1;
        case 2:
            return 0;
        default:
            return static_cast<std::int8_t>(in.next());
    }
}

// ---------------------------------------------------------------------------
// The model of a register.

struct model {
    mpz_class mag;           // the magnitude
    int sign = 1;            // +1 or -1; a zero may carry -1
    int radix = 256;         // 2 ... 256
    std::int32_t count = 0;  // the number of digits, high zeros included
};

int radix_of(std::int16_t r) {
    return r >= 2 && r <= 256 ? r : 256;
}

mpz_class power(int radix, std::int32_t k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), static_cast<unsigned long>(radix), static_cast<unsigned long>(k));
    return p;
}

// The number of significant digits of `mag` in `radix` (0 for zero).
std::int32_t significant(const mpz_class& mag, int radix) {
    std::int32_t n = 0;
    mpz_class t = mag;
    while (t > 0) {
        mpz_tdiv_q_ui(t.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(radix));
        ++n;
    }
    return n;
}

// The digit count of the canonical form: zero is one digit.
std::int32_t canonical(const mpz_class& mag, int radix) {
    return std::max<std::int32_t>(1, significant(mag, radix));
}

// True when the number has no high zero digits (a number without digits has none).
bool is_canonical(const model& m) {
    return m.count <= 1 || m.count == significant(m.mag, m.radix);
}

// The digits the model stands for, head (least significant) first.
std::vector<int> digits_of(const model& m) {
    std::vector<int> out;
    mpz_class t = m.mag;
    for (std::int32_t k = 0; k < m.count; ++k) {
        out.push_back(static_cast<int>(
            mpz_tdiv_q_ui(t.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(m.radix))));
    }
    if (t != 0) out.push_back(-1);  // the model itself is broken: more value than digits
    return out;
}

// The model of the radix-256 temporary the 32-bit operators build from `a`.
model temporary(std::int32_t a) {
    model t;
    const std::int64_t v = a;
    t.mag = static_cast<unsigned long>(v < 0 ? -v : v);
    t.sign = a < 0 ? -1 : 1;
    t.count = canonical(t.mag, 256);
    return t;
}

// --- the library's rules, applied to models --------------------------------

void model_clean(model& m) {
    if (m.mag == 0) m.sign = 1;
    if (m.count > 1) m.count = canonical(m.mag, m.radix);
}

void model_insert(model& m, std::int32_t in) {
    const std::int64_t v = in;
    m.mag = static_cast<unsigned long>(v < 0 ? -v : v);
    if (in > 0) m.sign = 1;
    if (in < 0) m.sign = -1;
    m.count = canonical(m.mag, m.radix);
}

std::int32_t model_resert(const model& m) {
    mpz_class v = m.sign * m.mag;
    mpz_fdiv_r_2exp(v.get_mpz_t(), v.get_mpz_t(), 32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v.get_ui()));
}

void model_copy(model& m, const model& from) {
    const std::int32_t count = std::max(m.count, from.count);
    m = from;
    m.count = count;
    model_clean(m);
}

// Receiver plus `bsign` times the operand's magnitude.
void model_plus(model& a, const model& b, int bsign) {
    if (a.radix != b.radix) return;
    const bool empty = a.count == 0 && b.count == 0;
    const mpz_class v = a.sign * a.mag + bsign * b.mag;
    a.sign = v < 0 ? -1 : 1;
    a.mag = abs(v);
    a.count = empty ? 0 : canonical(a.mag, a.radix);
}

void model_krat(model& a, const model& b) {
    if (a.radix != b.radix) return;
    a.mag *= b.mag;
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
    a.mag /= b.mag;
    a.count = canonical(a.mag, a.radix);
}

void model_modulo(model& a, const model& b) {
    if (a.radix != b.radix || b.mag == 0) return;  // a zero divisor changes nothing
    a.mag %= b.mag;
    a.count = canonical(a.mag, a.radix);
}

void model_convert(model& m, std::int16_t sys) {
    m.radix = radix_of(sys);
    m.count = canonical(m.mag, m.radix);
}

std::string model_out(const model& m) {
    return (m.sign < 0 ? "-" : "") + m.mag.get_str(10);
}

std::int16_t model_vetsi(const model& a, const model& b) {
    if (a.radix != b.radix) return 2;
    if (a.sign == 1 && b.sign == -1) return 1;
    if (a.sign == -1 && b.sign == 1) return -1;
    std::int32_t la = a.count;
    std::int32_t lb = b.count;
#ifdef NUMERO_EMPTY_EQUALS_ZERO
    la = std::max<std::int32_t>(la, 1);  // no digits reads as the digit 0
    lb = std::max<std::int32_t>(lb, 1);
#endif
    int c = la != lb ? (la > lb ? 1 : -1) : cmp(a.mag, b.mag);
    c = c > 0 ? 1 : (c < 0 ? -1 : 0);
    return static_cast<std::int16_t>(a.sign < 0 ? -c : c);
}

// --- cost estimates, in digit steps -----------------------------------------

// Subtractions and passes of the shifted-divisor division of magnitudes
// (`b` nonzero, both canonical).
void division_work(mpz_class a, const mpz_class& b, int radix, std::int32_t la, std::int32_t lb,
                   long& subtractions, long& passes) {
    subtractions = 0;
    passes = 0;
    std::int32_t m = lb;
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

long division_cost(const model& a, const model& b) {
    if (a.radix != b.radix || b.mag == 0) return a.count + b.count + 1;
    long subtractions = 0;
    long passes = 0;
    division_work(a.mag, b.mag, a.radix, a.count, b.count, subtractions, passes);
    const long n = a.count + 2;
    return subtractions * 6 * n + passes * 2 * n * n;
}

// The cost of convert(sys), and the digit count it produces.
long convert_cost(const model& m, std::int16_t sys, std::int32_t& produced) {
    const int to = radix_of(sys);
    produced = canonical(m.mag, to);
    const long weight = canonical(mpz_class(m.radix), to) + 2;
    return (m.count + 1L) * (produced + 2L) * weight * 4 + long{produced} * produced;
}

// ---------------------------------------------------------------------------
// The registers and the checks.

struct slot {
    std::optional<numero> n;
    model m;
    std::vector<int> want;  // digits_of(m), kept up to date by refresh()
};

enum op : int {
    make_default,
    make_radix,
    make_like,
    add_digit,
    addl_digit,
    insert_value,
    resert_value,
    copy_from,
    set_sign,
    change_sign,
    clean_up,
    del_top,
    del_all,
    count_digits,
    plus_op,
    minus_op,
    krat_op,
    deleno_op,
    modulo_op,
    convert_op,
    out_op,
    vetsi_op,
    assign_n,
    assign_l,
    add_n,
    add_l,
    sub_n,
    sub_l,
    mul_n,
    mul_l,
    div_n,
    div_l,
    mod_n,
    mod_l,
    increment,
    decrement,
    eq_n,
    eq_l,
    ne_n,
    ne_l,
    lt_n,
    lt_l,
    gt_n,
    gt_l,
    ge_n,
    ge_l,
    le_n,
    le_l,
    op_count
};

const char* const op_names[op_count] = {
    "numero()", "numero(r)", "numero(like)", "add",     "addl",   "insert", "resert", "copy",
    "setsign",  "chngsign",  "clean",        "del",     "delall", "mist",   "plus",   "minus",
    "krat",     "deleno",    "modulo",       "convert", "out",    "vetsi",  "=(n)",   "=(l)",
    "+(n)",     "+(l)",      "-(n)",         "-(l)",    "*(n)",   "*(l)",   "/(n)",   "/(l)",
    "%(n)",     "%(l)",      "++",           "--",      "==(n)",  "==(l)",  "!=(n)",  "!=(l)",
    "<(n)",     "<(l)",      ">(n)",         ">(l)",    ">=(n)",  ">=(l)",  "<=(n)",  "<=(l)"};

// One decoded operation, for messages and traces.
struct step {
    int index = 0;
    int code = 0;
    int r = 0;
    int s = 0;
    std::int64_t arg = 0;
};

std::string describe(slot& reg) {
    std::vector<int> got;
    numero_probe::digits(*reg.n, got);
    std::string text = "sign " + std::to_string(reg.n->getsign()) + " radix " +
                       std::to_string(reg.n->getsys()) + " digits [";
    for (std::size_t k = 0; k < got.size(); ++k) text += (k ? " " : "") + std::to_string(got[k]);
    text += "]; model sign " + std::to_string(reg.m.sign) + " radix " +
            std::to_string(reg.m.radix) + " count " + std::to_string(reg.m.count) + " value " +
            reg.m.mag.get_str(10);
    return text;
}

void print_step(const step& st) {
    std::fprintf(stderr, "#%d %s r%d r%d arg %" PRId64, st.index, op_names[st.code], st.r, st.s,
                 st.arg);
}

// Reports a difference between the library and its model, then aborts.
[[noreturn]] void fail(const step& st, slot* regs, const char* format, ...) {
    std::fprintf(stderr, "numero_fuzz: mismatch after ");
    print_step(st);
    std::fprintf(stderr, ": ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    for (int k = 0; k < kRegisters; ++k) {
        std::fprintf(stderr, "  r%d: %s\n", k, describe(regs[k]).c_str());
    }
    std::abort();
}

void refresh(slot& reg) {
    reg.want = digits_of(reg.m);
}

// Compares one register with its model.
void check(const step& st, slot* regs, int k, std::vector<int>& got) {
    slot& reg = regs[k];
    numero& n = *reg.n;
    if (n.getsign() != reg.m.sign) fail(st, regs, "r%d: sign", k);
    if (n.getsys() != reg.m.radix) fail(st, regs, "r%d: radix", k);
    numero_probe::digits(n, got);
    if (got != reg.want) fail(st, regs, "r%d: digits", k);
}

void expect_result(const step& st, slot* regs, long got, long want) {
    if (got != want) fail(st, regs, "result %ld, expected %ld", got, want);
}

// ---------------------------------------------------------------------------
// Running one program.

class machine {
  public:
    explicit machine(std::int16_t radix) {
        for (slot& reg : regs_) {
            reg.n.emplace(radix);
            reg.m.radix = radix_of(radix);
            refresh(reg);
        }
    }

    // Decodes and runs one operation.
    void run(reader& in, int index) {
        step st;
        st.index = index;
        st.code = in.next() % op_count;
        const std::uint8_t rs = in.next();
        st.r = rs & 3;
        st.s = (rs >> 2) & 3;
        if (st.s == st.r && st.code != copy_from) st.s = (st.r + 1) & 3;
        if (!perform(in, st)) {
            if (trace) {
                print_step(st);
                std::fprintf(stderr, " (skipped: over the work or length limit)\n");
            }
            return;
        }
        refresh(regs_[st.r]);  // only the receiver changes
        if (trace) {
            print_step(st);
            std::fprintf(stderr, "\n  r%d: %s\n", st.r, describe(regs_[st.r]).c_str());
        }
        for (int k = 0; k < kRegisters; ++k) check(st, regs_, k, got_);
    }

    long spent() const { return spent_; }

  private:
    // Spends `cost` from the budget; false when it would run out.
    bool afford(long cost) {
        if (spent_ + cost > kBudget) return false;
        spent_ += cost;
        return true;
    }

    // Cleans a register with high zero digits before an operation whose
    // operands must have none.
    void make_canonical(const step& st, int k) {
        slot& reg = regs_[k];
        if (is_canonical(reg.m)) return;
        step cleaning = st;
        cleaning.code = clean_up;
        cleaning.r = k;
        reg.n->clean();
        model_clean(reg.m);
        refresh(reg);
        if (trace) {
            print_step(cleaning);
            std::fprintf(stderr, " (before the operation)\n");
        }
        check(cleaning, regs_, k, got_);
    }

    long size(int k) const { return regs_[k].m.count + 1; }

    // Runs the operation `st` with its arguments from `in`; false when skipped.
    bool perform(reader& in, step& st) {
        slot& a = regs_[st.r];
        slot& b = regs_[st.s];
        numero& x = *a.n;
        numero& y = *b.n;
        const long n = size(st.r);
        const long k = size(st.s);
        switch (st.code) {
            case make_default:
                a.n.emplace();
                a.m = model{};
                return true;
            case make_radix: {
                const std::int16_t r = decode_radix(in);
                st.arg = r;
                a.n.emplace(r);
                a.m = model{};
                a.m.radix = radix_of(r);
                return true;
            }
            case make_like:
                a.n.emplace(y.getsys());
                a.m = model{};
                a.m.radix = b.m.radix;
                return true;
            case add_digit:
            case addl_digit: {
                const byte d = decode_digit(in, a.m.radix);
                st.arg = d;
                if (a.m.count >= kMaxDigits || !afford(2)) return false;
                if (st.code == add_digit) {
                    x.add(d);
                    if (d < a.m.radix) a.m.mag += d * power(a.m.radix, a.m.count);
                } else {
                    x.addl(d);
                    if (d < a.m.radix) a.m.mag = a.m.mag * a.m.radix + d;
                }
                if (d < a.m.radix) ++a.m.count;
                return true;
            }
            case insert_value: {
                const std::int32_t v = decode_value(in);
                st.arg = v;
                if (!afford(n * n + 40)) return false;
                x.insert(v);
                model_insert(a.m, v);
                return true;
            }
            case resert_value:
                if (!afford(n)) return false;
                expect_result(st, regs_, x.resert(), model_resert(a.m));
                return true;
            case copy_from:
                if (!afford(n + k + std::max(n, k) * std::max(n, k))) return false;
                x.copy(&y);  // copy(&x) is a no-op
                if (st.r != st.s) model_copy(a.m, b.m);
                return true;
            case set_sign: {
                const std::int8_t s = decode_sign(in);
                st.arg = s;
                x.setsign(s);
                if (s == 1 || s == -1) a.m.sign = s;
                return true;
            }
            case change_sign:
                x.chngsign();
                a.m.sign = -a.m.sign;
                return true;
            case clean_up:
                if (!afford(n * n)) return false;
                x.clean();
                model_clean(a.m);
                return true;
            case del_top:
                if (!afford(n)) return false;
                x.del();
                if (a.m.count > 0) {
                    --a.m.count;
                    a.m.mag %= power(a.m.radix, a.m.count);
                }
                return true;
            case del_all:
                if (!afford(n * n)) return false;
                x.delall();
                a.m.mag = 0;
                a.m.count = 0;
                return true;
            case count_digits:
                if (!afford(n)) return false;
                expect_result(st, regs_, x.mist(), a.m.count);
                return true;
            case convert_op: {
                const std::int16_t r = decode_radix(in);
                st.arg = r;
                std::int32_t produced = 0;
                const long cost = convert_cost(a.m, r, produced);
                if (produced > kMaxDigits || !afford(cost)) return false;
                x.convert(r);
                model_convert(a.m, r);
                return true;
            }
            case out_op: {
                std::int32_t produced = 0;
                if (!afford(convert_cost(a.m, 10, produced) + n)) return false;
                byte* text = x.out();
                const std::string want = model_out(a.m);
                const bool same = std::strcmp(reinterpret_cast<char*>(text), want.c_str()) == 0;
                if (!same) {
                    fail(st, regs_, "out \"%s\", expected \"%s\"", reinterpret_cast<char*>(text),
                         want.c_str());
                }
                heap_free(text);
                return true;
            }
            case vetsi_op:
                if (!afford(n + k)) return false;
                expect_result(st, regs_, x.vetsi(&y), model_vetsi(a.m, b.m));
                return true;
            case assign_n:
                if (!afford(n + k + std::max(n, k) * std::max(n, k))) return false;
                expect_address(st, x = &y, &x);
                model_copy(a.m, b.m);
                return true;
            case assign_l: {
                const std::int32_t v = decode_value(in);
                st.arg = v;
                if (!afford(n * n + 40)) return false;
                expect_address(st, x = v, &x);
                model_insert(a.m, v);
                return true;
            }
            default:
                return arithmetic(in, st);
        }
    }

    // The arithmetic methods and operators, and the comparison operators.
    bool arithmetic(reader& in, step& st) {
        slot& a = regs_[st.r];
        slot& b = regs_[st.s];
        numero& x = *a.n;
        numero& y = *b.n;
        const bool takes_value = st.code == add_l || st.code == sub_l || st.code == mul_l ||
                                 st.code == div_l || st.code == mod_l || st.code == eq_l ||
                                 st.code == ne_l || st.code == lt_l || st.code == gt_l ||
                                 st.code == ge_l || st.code == le_l;
        std::int32_t v = 0;
        if (takes_value) v = decode_value(in);
        if (st.code == increment) v = 1;
        if (st.code == decrement) v = -1;
        if (takes_value || st.code == increment || st.code == decrement) st.arg = v;
        const model t = temporary(v);
        const bool on_value = takes_value || st.code == increment || st.code == decrement;
        const model& operand = on_value ? t : b.m;
        const long n = size(st.r);
        const long k = on_value ? t.count + 1 : size(st.s);
        const long sum_cost = 2 * (n + k) + std::max(n, k) * std::max(n, k) + 40;
        const bool same_radix = a.m.radix == operand.radix;

        switch (st.code) {
            case plus_op:
            case minus_op:
            case add_n:
            case add_l:
            case sub_n:
            case sub_l:
            case increment:
            case decrement:
                if (!afford(sum_cost)) return false;
                if (same_radix) {
                    make_canonical(st, st.r);
                    if (!on_value) make_canonical(st, st.s);
                }
                return add_or_subtract(st, x, y, v, operand);
            case krat_op:
            case mul_n:
            case mul_l: {
                model product = a.m;
                model_krat(product, operand);
                if (product.count > kMaxDigits || !afford(n * (2 * k + n) + (n + k) * (n + k)))
                    return false;
                if (st.code == krat_op) x.krat(&y);
                if (st.code == mul_n) expect_address(st, x * &y, &x);
                if (st.code == mul_l) expect_address(st, x * v, &x);
                a.m = product;
                return true;
            }
            case deleno_op:
            case modulo_op:
            case div_n:
            case div_l:
            case mod_n:
            case mod_l: {
                model dividend = a.m;
                model divisor = operand;
                if (same_radix) {
                    model_clean_copy(dividend);
                    model_clean_copy(divisor);
                }
                if (!afford(division_cost(dividend, divisor) + sum_cost)) return false;
                if (same_radix) {
                    make_canonical(st, st.r);
                    if (!on_value) make_canonical(st, st.s);
                }
                return divide(st, x, y, v, operand);
            }
            default:
                if (!afford(n + k + 40)) return false;
                return compare(st, x, y, v, operand);
        }
    }

    // The model after a clean(), applied only when the number has high zeros.
    static void model_clean_copy(model& m) {
        if (!is_canonical(m)) model_clean(m);
    }

    bool add_or_subtract(const step& st, numero& x, numero& y, std::int32_t v,
                         const model& operand) {
        model& a = regs_[st.r].m;
        switch (st.code) {
            case plus_op:
                x.plus(&y);
                break;
            case minus_op:
                x.minus(&y);
                break;
            case add_n:
                expect_address(st, x + &y, &x);
                break;
            case add_l:
                expect_address(st, x + v, &x);
                break;
            case sub_n:
                expect_address(st, x - &y, &x);
                break;
            case sub_l:
                expect_address(st, x - v, &x);
                break;
            case increment:
                expect_address(st, ++x, &x);
                break;
            default:
                expect_address(st, --x, &x);
                break;
        }
        const bool subtracts = st.code == minus_op || st.code == sub_n || st.code == sub_l;
        model_plus(a, operand, subtracts ? -operand.sign : operand.sign);
        return true;
    }

    bool divide(const step& st, numero& x, numero& y, std::int32_t v, const model& operand) {
        model& a = regs_[st.r].m;
        switch (st.code) {
            case deleno_op:
                x.deleno(&y);
                break;
            case modulo_op:
                x.modulo(&y);
                break;
            case div_n:
                expect_address(st, x / &y, &x);
                break;
            case div_l:
                expect_address(st, x / v, &x);
                break;
            case mod_n:
                expect_address(st, x % &y, &x);
                break;
            default:
                expect_address(st, x % v, &x);
                break;
        }
        const bool quotient = st.code == deleno_op || st.code == div_n || st.code == div_l;
        if (quotient) {
            model_deleno(a, operand);
        } else {
            model_modulo(a, operand);
        }
        return true;
    }

    bool compare(const step& st, numero& x, numero& y, std::int32_t v, const model& operand) {
        const bool want = holds(st.code, model_vetsi(regs_[st.r].m, operand));
        expect_result(st, regs_, comparison(st.code, x, y, v), want);
        return true;
    }

    // Whether the comparison operator `code` is true for the vetsi result `c`.
    static bool holds(int code, int c) {
        switch (code) {
            case eq_n:
            case eq_l:
                return c == 0;
            case ne_n:
            case ne_l:
                return c == 1 || c == -1;
            case lt_n:
            case lt_l:
                return c == -1;
            case gt_n:
            case gt_l:
                return c == 1;
            case ge_n:
            case ge_l:
                return c == 1 || c == 0;
            default:
                return c == -1 || c == 0;
        }
    }

    // The result of the comparison operator `code` on x and y (or v).
    static std::int16_t comparison(int code, numero& x, numero& y, std::int32_t v) {
        switch (code) {
            case eq_n:
                return x == &y;
            case eq_l:
                return x == v;
            case ne_n:
                return x != &y;
            case ne_l:
                return x != v;
            case lt_n:
                return x < &y;
            case lt_l:
                return x < v;
            case gt_n:
                return x > &y;
            case gt_l:
                return x > v;
            case ge_n:
                return x >= &y;
            case ge_l:
                return x >= v;
            case le_n:
                return x <= &y;
            default:
                return x <= v;
        }
    }

    void expect_address(const step& st, const numero* got, const numero* want) {
        if (got != want) fail(st, regs_, "the operator returned another address");
    }

    slot regs_[kRegisters];
    std::vector<int> got_;
    long spent_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reader in(data, size);
    machine vm(decode_radix(in));
    for (int index = 0; index < kMaxOps && in.more(); ++index) vm.run(in, index);
    if (trace) std::fprintf(stderr, "(%ld digit steps of %ld)\n", vm.spent(), kBudget);
    return 0;
}

#ifdef NUMERO_FUZZ_REPLAY
#include <filesystem>
#include <fstream>
#include <iterator>

// Replays inputs: each argument is a file, or a folder whose files are all
// replayed; --trace prints every operation and its result.
int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--trace") {
            trace = true;
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else {
            files.emplace_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>()};
        if (trace) std::fprintf(stderr, "== %s\n", path.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return files.empty() ? 1 : 0;
}
#endif
