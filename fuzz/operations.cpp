// The table of fuzz operations.
#include "fuzz/operations.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "numero/numero_text.h"

namespace {

// --- outcomes ------------------------------------------------------------------

outcome nothing() {
    // The default kind is `nothing`, which tells the machine to compare no return value; the
    // registers are still checked.
    return {};
}

// The pointer is kept just to be compared with the receiver's address and is not followed.
outcome address(const numero* p) {
    outcome o;
    o.what = outcome::kind::address;
    o.address = p;
    return o;
}

outcome result(std::int64_t r) {
    outcome o;
    o.what = outcome::kind::result;
    o.result = r;
    return o;
}

// Both sides end here, the library's text by way of text() and the model's directly, so the
// machine compares two std::strings.
outcome written(std::string t) {
    outcome o;
    o.what = outcome::kind::text;
    o.text = std::move(t);
    return o;
}

// The text of out(), released.
outcome text(byte* t) {
    // Takes over the library's buffer. The characters are copied into the outcome before `owned`
    // is destroyed at the return, so the outcome does not depend on the buffer.
    const numero_text owned(t);
    return written(owned.c_str());
}

// --- costs ---------------------------------------------------------------------
// In digit steps, from n (the receiver's digit count + 1) and k (the operand's).

std::int64_t squared(std::int64_t a) {
    return a * a;
}

// Zero steps and zero digits pass the limits for as long as the budget is not exceeded.
price free_of_cost(const call&) {
    return {};
}
price linear(const call& c) {
    // Only `steps` is given; `digits` stays 0, which the machine's length limit lets through.
    return {c.n()};
}
price quadratic(const call& c) {
    return {squared(c.n())};
}
price inserting(const call& c) {
    // The fixed 40 does not depend on the receiver's length, so inserting into an empty register
    // costs 41.
    return {squared(c.n()) + 40};
}
price copying(const call& c) {
    // The longer of the two numbers sets the square: counts of 3 and 1 give n 4 and k 2, so 6 + 16
    // = 22.
    return {c.n() + c.k() + squared(std::max(c.n(), c.k()))};
}
price comparing(const call& c) {
    return {c.n() + c.k()};
}
price comparing_operator(const call& c) {
    return {c.n() + c.k() + 40};
}
price adding_digit(const call& c) {
    // Reports the length after the addition, so with a limit of 320 digits a register that has 320
    // is skipped. That holds even for a digit the radix would refuse.
    return {2, c.a.m.count + 1};
}
price adding(const call& c) {
    return {2 * (c.n() + c.k()) + squared(std::max(c.n(), c.k())) + 40};
}
price converting(const call& c) {
    std::int32_t produced = 0;
    const std::int64_t steps = convert_cost(c.a.m, static_cast<std::int16_t>(c.v), produced);
    // A smaller radix can lengthen a number many times over: 100 digits in radix 256 may need 800
    // in radix 2. The machine therefore gets the exact new length to refuse.
    return {steps, produced};
}
price writing(const call& c) {
    std::int32_t produced = 0;
    // The decimal length is dropped, because writing leaves the receiver's own digits as they are.
    return {convert_cost(c.a.m, 10, produced) + c.n()};
}
price multiplying(const call& c) {
    model product = c.a.m;
    // Runs the model on a copy to learn the product's exact length before the library does any
    // work. With different radixes the copy stays as it is, and the receiver's own length is
    // reported.
    model_krat(product, *c.operand);
    const std::int64_t n = c.n();
    const std::int64_t k = c.k();
    // For counts of 2 and 1, n is 3 and k is 2: 3 * 7 + 25 = 46 steps.
    return {n * (2 * k + n) + squared(n + k), product.count};
}
// The division on the operands as clean() leaves them.
price dividing(const call& c) {
    // Copies, because the price is asked for before prepare() cleans the registers, and an
    // operation that is then skipped must leave them untouched.
    model dividend = c.a.m;
    model divisor = *c.operand;
    // The same condition as in prepare(). division_cost() relies on canonical operands when the
    // radixes match; when they differ it does not divide, and the high zeros can stay.
    if (dividend.radix == divisor.radix) {
        if (!is_canonical(dividend)) model_clean(dividend);
        if (!is_canonical(divisor)) model_clean(divisor);
    }
    // adding(c) goes by the lengths before cleaning, so long runs of high zeros still have their
    // price.
    return {division_cost(dividend, divisor) + adding(c).steps};
}

// --- models --------------------------------------------------------------------

template <int direction>
outcome sum(call& c) {
    // The direction and the operand's sign fold into one factor: minus with an operand of -3
    // passes +1 and so adds 3. The row "--" uses sum<1>, since its operand is already -1.
    model_plus(c.a.m, *c.operand, direction * c.operand->sign);
    return nothing();
}
outcome product(call& c) {
    // Going through `c.operand` lets one model serve a register and a 32-bit value alike, here and
    // in the other arithmetic models.
    model_krat(c.a.m, *c.operand);
    return nothing();
}
outcome quotient(call& c) {
    model_deleno(c.a.m, *c.operand);
    return nothing();
}
outcome remainder(call& c) {
    model_modulo(c.a.m, *c.operand);
    return nothing();
}
outcome copied(call& c) {
    // Reads `c.b.m` directly, as the rows that use it take a register. The row "copy" handles a
    // receiver copied onto itself before it gets here.
    model_copy(c.a.m, c.b.m);
    return nothing();
}
outcome inserted(call& c) {
    model_insert(c.a.m, c.v);
    return nothing();
}
outcome made(call& c, int radix) {
    // A fresh model has sign +1 and no digits at all, which is not the same as one digit 0: mist
    // expects a count of 0.
    c.a.m = model{};
    c.a.m.radix = radix;
    return nothing();
}

// The digit d added below (head) or above (tail) the others; one at or above
// the radix changes nothing.
template <bool below>
outcome digit_added(call& c) {
    model& m = c.a.m;
    if (c.v >= m.radix) return nothing();
    if (below) {
        // In radix 10, adding 7 below 42 moves the old digits up one place and gives 427.
        m.mag = m.mag * m.radix + c.v;
    } else {
        // The new digit's weight comes from the count before it grows: 7 above 42 gives 742. High
        // zeros hold their places, so 7 above 05 gives 705. Adding 0 above changes only the count,
        // which is one way a register gets high zeros.
        m.mag += c.v * power(m.radix, m.count);
    }
    ++m.count;
    return nothing();
}

outcome top_deleted(call& c) {
    model& m = c.a.m;
    if (m.count > 0) {
        --m.count;
        // The count is lowered first, so the power is the weight of the digit being removed: 742
        // modulo 100 leaves 42. Removing the last digit takes the value modulo 1, which is 0. The
        // sign stays.
        m.mag %= power(m.radix, m.count);
    }
    return nothing();
}

outcome all_deleted(call& c) {
    // Sign and radix survive, so clearing -5 leaves a number without digits whose sign is still
    // -1.
    c.a.m.mag = 0;
    c.a.m.count = 0;
    return nothing();
}

// Whether the comparison holds for the vetsi() result c.
bool equal(int c) {
    return c == 0;
}
bool unequal(int c) {
    // Tests both values instead of `c != 0`, because numbers of different radix give 2 and are
    // expected to be neither equal nor unequal.
    return c == 1 || c == -1;
}
bool less(int c) {
    return c == -1;
}
bool greater(int c) {
    return c == 1;
}
bool not_less(int c) {
    // Not the same as !less(c), which would accept the 2 of different radixes. not_greater() is
    // spelled out for the same reason.
    return c == 1 || c == 0;
}
bool not_greater(int c) {
    return c == -1 || c == 0;
}

template <bool (*holds)(int)>
outcome compared(call& c) {
    // The predicate is a template argument, so each instance is a plain function the table can
    // point to. Its bool becomes 0 or 1. A 32-bit value has radix 256, so against a receiver of
    // another radix every comparison is expected to be 0.
    return result(holds(model_vetsi(c.a.m, *c.operand)));
}

// clang-format off
constexpr operation table[] = {
    {"numero()", operand::none, false, free_of_cost,
     [](call& c) { c.a.n.emplace(); return nothing(); },
     [](call& c) { return made(c, 256); }},
    {"numero(r)", operand::radix, false, free_of_cost,
     [](call& c) { c.a.n.emplace(static_cast<std::int16_t>(c.v)); return nothing(); },
     [](call& c) { return made(c, radix_of(static_cast<std::int16_t>(c.v))); }},
    {"numero(like)", operand::number, false, free_of_cost,
     [](call& c) { c.a.n.emplace(c.y().getsys()); return nothing(); },
     [](call& c) { return made(c, c.b.m.radix); }},
    {"add", operand::digit, false, adding_digit,
     [](call& c) { c.x().add(static_cast<byte>(c.v)); return nothing(); }, digit_added<false>},
    {"addl", operand::digit, false, adding_digit,
     [](call& c) { c.x().addl(static_cast<byte>(c.v)); return nothing(); }, digit_added<true>},
    {"insert", operand::value, false, inserting,
     [](call& c) { c.x().insert(c.v); return nothing(); }, inserted},
    {"resert", operand::none, false, linear,
     [](call& c) { return result(c.x().resert()); },
     [](call& c) { return result(model_resert(c.a.m)); }},
    {"copy", operand::number_or_self, false, copying,
     [](call& c) { c.x().copy(&c.y()); return nothing(); },  // copy(&x) is a no-op
     [](call& c) { return &c.a == &c.b ? nothing() : copied(c); }},
    {"setsign", operand::sign, false, free_of_cost,
     [](call& c) { c.x().setsign(static_cast<std::int8_t>(c.v)); return nothing(); },
     [](call& c) { if (c.v == 1 || c.v == -1) c.a.m.sign = c.v; return nothing(); }},
    {"chngsign", operand::none, false, free_of_cost,
     [](call& c) { c.x().chngsign(); return nothing(); },
     [](call& c) { c.a.m.sign = -c.a.m.sign; return nothing(); }},
    {"clean", operand::none, false, quadratic,
     [](call& c) { c.x().clean(); return nothing(); },
     [](call& c) { model_clean(c.a.m); return nothing(); }},
    {"del", operand::none, false, linear,
     [](call& c) { c.x().del(); return nothing(); }, top_deleted},
    {"delall", operand::none, false, quadratic,
     [](call& c) { c.x().delall(); return nothing(); }, all_deleted},
    {"mist", operand::none, false, linear,
     [](call& c) { return result(c.x().mist()); },
     [](call& c) { return result(c.a.m.count); }},
    {"plus", operand::number, true, adding,
     [](call& c) { c.x().plus(&c.y()); return nothing(); }, sum<1>},
    {"minus", operand::number, true, adding,
     [](call& c) { c.x().minus(&c.y()); return nothing(); }, sum<-1>},
    {"krat", operand::number, false, multiplying,
     [](call& c) { c.x().krat(&c.y()); return nothing(); }, product},
    {"deleno", operand::number, true, dividing,
     [](call& c) { c.x().deleno(&c.y()); return nothing(); }, quotient},
    {"modulo", operand::number, true, dividing,
     [](call& c) { c.x().modulo(&c.y()); return nothing(); }, remainder},
    {"convert", operand::radix, false, converting,
     [](call& c) { c.x().convert(static_cast<std::int16_t>(c.v)); return nothing(); },
     [](call& c) { model_convert(c.a.m, static_cast<std::int16_t>(c.v)); return nothing(); }},
    {"out", operand::none, false, writing,
     [](call& c) { return text(c.x().out()); },
     [](call& c) { return written(model_out(c.a.m)); }},
    {"vetsi", operand::number, false, comparing,
     [](call& c) { return result(c.x().vetsi(&c.y())); },
     [](call& c) { return result(model_vetsi(c.a.m, c.b.m)); }},
    {"=(n)", operand::number, false, copying,
     [](call& c) { return address(c.x() = &c.y()); }, copied},
    {"=(l)", operand::value, false, inserting,
     [](call& c) { return address(c.x() = c.v); }, inserted},
    {"+(n)", operand::number, true, adding, [](call& c) { return address(c.x() + &c.y()); }, sum<1>},
    {"+(l)", operand::value, true, adding, [](call& c) { return address(c.x() + c.v); }, sum<1>},
    {"-(n)", operand::number, true, adding, [](call& c) { return address(c.x() - &c.y()); }, sum<-1>},
    {"-(l)", operand::value, true, adding, [](call& c) { return address(c.x() - c.v); }, sum<-1>},
    {"*(n)", operand::number, false, multiplying,
     [](call& c) { return address(c.x() * &c.y()); }, product},
    {"*(l)", operand::value, false, multiplying,
     [](call& c) { return address(c.x() * c.v); }, product},
    {"/(n)", operand::number, true, dividing,
     [](call& c) { return address(c.x() / &c.y()); }, quotient},
    {"/(l)", operand::value, true, dividing, [](call& c) { return address(c.x() / c.v); }, quotient},
    {"%(n)", operand::number, true, dividing,
     [](call& c) { return address(c.x() % &c.y()); }, remainder},
    {"%(l)", operand::value, true, dividing, [](call& c) { return address(c.x() % c.v); }, remainder},
    {"++", operand::plus_one, true, adding, [](call& c) { return address(++c.x()); }, sum<1>},
    {"--", operand::minus_one, true, adding, [](call& c) { return address(--c.x()); }, sum<1>},
    {"==(n)", operand::number, false, comparing_operator,
     [](call& c) { return result(c.x() == &c.y()); }, compared<equal>},
    {"==(l)", operand::value, false, comparing_operator,
     [](call& c) { return result(c.x() == c.v); }, compared<equal>},
    {"!=(n)", operand::number, false, comparing_operator,
     [](call& c) { return result(c.x() != &c.y()); }, compared<unequal>},
    {"!=(l)", operand::value, false, comparing_operator,
     [](call& c) { return result(c.x() != c.v); }, compared<unequal>},
    {"<(n)", operand::number, false, comparing_operator,
     [](call& c) { return result(c.x() < &c.y()); }, compared<less>},
    {"<(l)", operand::value, false, comparing_operator,
     [](call& c) { return result(c.x() < c.v); }, compared<less>},
    {">(n)", operand::number, false, comparing_operator,
     [](call& c) { return result(c.x() > &c.y()); }, compared<greater>},
    {">(l)", operand::value, false, comparing_operator,
     [](call& c) { return result(c.x() > c.v); }, compared<greater>},
    {">=(n)", operand::number, false, comparing_operator,
     [](call& c) { return result(c.x() >= &c.y()); }, compared<not_less>},
    {">=(l)", operand::value, false, comparing_operator,
     [](call& c) { return result(c.x() >= c.v); }, compared<not_less>},
    {"<=(n)", operand::number, false, comparing_operator,
     [](call& c) { return result(c.x() <= &c.y()); }, compared<not_greater>},
    {"<=(l)", operand::value, false, comparing_operator,
     [](call& c) { return result(c.x() <= c.v); }, compared<not_greater>},
};
// clang-format on

static_assert(std::size(table) == kOperations);
// Ties kCleanCode to the table's order: a row put in before "clean" would otherwise make the
// machine report its own cleanings under another name. The string_view compares characters, where
// bare pointers would compare addresses.
static_assert(std::string_view(table[kCleanCode].name) == "clean");

}  // namespace

const operation& operation_of(int code) {
    // The index is not checked here. machine::run() keeps it in range by taking the code modulo
    // kOperations, and the only other code in use is kCleanCode.
    return table[code];
}
