// The library's hot operations at ravelo's sizes: radix 256, 11 digits for a
// candidate from 2^80 on and for its residues, 22 for a product before it is
// reduced.
//
// The operations work in place, so every timed iteration first restores the
// receiver with copy() from a fixed source; "copy/N" times that restoring copy
// alone (a receiver of N digits, no allocation) so it can be taken off the
// figures of the other rows. Operands are fixed: drawn once from a seeded
// generator, the same in every run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "numero/numero.h"
#include "numero/numero_text.h"

namespace {

// The digit generator; a fixed seed keeps the operands the same from run to run.
std::mt19937& digit_source() {
    static std::mt19937 source(20240801u);
    return source;
}

// `count` random radix-256 digits, least significant first, the top one nonzero.
std::vector<byte> random_digits(int count) {
    std::uniform_int_distribution<int> digit(0, 255);
    std::uniform_int_distribution<int> top(1, 255);
    std::vector<byte> digits;
    for (int k = 0; k + 1 < count; ++k) digits.push_back(static_cast<byte>(digit(digit_source())));
    digits.push_back(static_cast<byte>(top(digit_source())));
    return digits;
}

// Appends `digits` (least significant first) to the empty number `n`.
void set_digits(numero* n, const std::vector<byte>& digits) {
    for (byte d : digits) n->add(d);
}

// The candidate 2^80 + 13: eleven digits, 13 and ten zeros up to the top digit 1.
void set_candidate(numero* p) {
    std::vector<byte> digits(11, 0);
    digits[0] = 13;
    digits[10] = 1;
    set_digits(p, digits);
}

// The operands of one size, fixed once: a > b > 0, both `size` digits.
struct operands {
    numero a;
    numero b;
    explicit operands(int size) {
        set_digits(&a, random_digits(size));
        set_digits(&b, random_digits(size));
        if (a.vetsi(&b) == -1) {
            numero t;
            t.copy(&a);
            a.copy(&b);
            b.copy(&t);
        }
    }
};

// The operands for `size` digits (11 or 22), made on first use.
operands& operands_of(int size) {
    static operands eleven(11);
    static operands twentytwo(22);
    return size == 11 ? eleven : twentytwo;
}

void BM_copy(benchmark::State& state) {
    operands& o = operands_of(static_cast<int>(state.range(0)));
    numero x;
    x.copy(&o.a);
    for (auto _ : state) {
        x.copy(&o.a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy)->Name("copy")->Arg(11)->Arg(22);

// A copy into a new number: digit blocks and nodes allocated, then released.
void BM_copy_fresh(benchmark::State& state) {
    operands& o = operands_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        numero x;
        x.copy(&o.a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_fresh)->Name("copy_fresh")->Arg(11)->Arg(22);

// a + b, both positive: the one-sign column loop.
void BM_plus(benchmark::State& state) {
    operands& o = operands_of(static_cast<int>(state.range(0)));
    numero x;
    for (auto _ : state) {
        x.copy(&o.a);
        x.plus(&o.b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_plus)->Name("plus")->Arg(11)->Arg(22);

// a + (-b) with |a| > |b|: different signs, the path of every subtraction.
void BM_plus_signs(benchmark::State& state) {
    operands& o = operands_of(static_cast<int>(state.range(0)));
    numero nb;
    nb.copy(&o.b);
    nb.setsign(-1);
    numero x;
    for (auto _ : state) {
        x.copy(&o.a);
        x.plus(&nb);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_plus_signs)->Name("plus_signs")->Arg(11)->Arg(22);

// a - b with a > b > 0: one subtraction of the shifted divisor in modulo.
void BM_minus(benchmark::State& state) {
    operands& o = operands_of(static_cast<int>(state.range(0)));
    numero x;
    for (auto _ : state) {
        x.copy(&o.a);
        x.minus(&o.b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_minus)->Name("minus")->Arg(11)->Arg(22);

// b - a with a > b > 0: the last subtraction of each step of modulo, below zero.
void BM_minus_below_zero(benchmark::State& state) {
    operands& o = operands_of(static_cast<int>(state.range(0)));
    numero x;
    for (auto _ : state) {
        x.copy(&o.b);
        x.minus(&o.a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_minus_below_zero)->Name("minus_below_zero")->Arg(11)->Arg(22);

// a * b, 11 by 11 digits: a square or a product in ravelo's modular power.
void BM_krat(benchmark::State& state) {
    operands& o = operands_of(11);
    numero x;
    for (auto _ : state) {
        x.copy(&o.a);
        x.krat(&o.b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_krat)->Name("krat/11x11");

// A 22-digit number modulo the 11-digit candidate 2^80 + 13.
void BM_modulo(benchmark::State& state) {
    operands& o = operands_of(22);
    numero p;
    set_candidate(&p);
    numero x;
    for (auto _ : state) {
        x.copy(&o.a);
        x.modulo(&p);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_modulo)->Name("modulo/22by11")->Unit(benchmark::kMicrosecond);

// The square of a residue modulo 2^80 + 13, reduced: one doubling step of
// ravelo's modular power as it runs, on a 20-digit product.
void BM_modulo_square(benchmark::State& state) {
    numero p;
    set_candidate(&p);
    numero t;
    set_digits(&t, random_digits(10));
    numero square;
    square.copy(&t);
    square.krat(&t);
    numero x;
    for (auto _ : state) {
        x.copy(&square);
        x.modulo(&p);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_modulo_square)->Name("modulo/square")->Unit(benchmark::kMicrosecond);

// An 11-digit number divided by 2: the halving of p - 1 in the Miller-Rabin trial.
void BM_deleno(benchmark::State& state) {
    operands& o = operands_of(11);
    numero two;
    two.insert(2);
    numero x;
    for (auto _ : state) {
        x.copy(&o.a);
        x.deleno(&two);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_deleno)->Name("deleno/11by2")->Unit(benchmark::kMicrosecond);

// The decimal text of the 80-bit candidate 2^80 + 13, made and released.
void BM_out(benchmark::State& state) {
    numero p;
    set_candidate(&p);
    for (auto _ : state) {
        const numero_text text(p.out());
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(BM_out)->Name("out/80bit")->Unit(benchmark::kMicrosecond);

// insert() of a small prime (one digit) and of 2^31 - 1 (four digits).
void BM_insert(benchmark::State& state) {
    const auto in = static_cast<std::int32_t>(state.range(0));
    numero x;
    for (auto _ : state) {
        x.insert(in);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_insert)->Name("insert")->Arg(71)->Arg(2147483647);

// ravelo's trial division of one candidate: a copy, then the remainder by each
// of the first 20 primes through the operators, as the driver does it.
void BM_trial_division(benchmark::State& state) {
    static const std::int8_t male[20] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29,
                                         31, 37, 41, 43, 47, 53, 59, 61, 67, 71};
    numero p;
    set_candidate(&p);
    numero pp;
    for (auto _ : state) {
        for (std::int8_t prime : male) {
            pp = &p;
            pp % static_cast<std::int32_t>(prime);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_trial_division)->Name("trial_division/20")->Unit(benchmark::kMicrosecond);

// The floor of the subtraction in a division pass: the same radix-256 column,
// four at a time, of a 21-digit divisor from a 22-digit receiver, over and
// over (the receiver wraps around instead of turning negative). `contiguous`
// holds the receiver's digits in one array; `addressed` in one heap block each,
// reached through an array of their addresses, as a pass holds a list.
template <bool addressed>
void BM_columns(benchmark::State& state) {
    const std::vector<byte> j = random_digits(21);
    std::vector<byte> contiguous = random_digits(22);
    std::vector<byte*> at;
    for (byte& d : contiguous) at.push_back(addressed ? static_cast<byte*>(std::malloc(1)) : &d);
    for (std::size_t k = 0; k < at.size(); ++k) *at[k] = contiguous[k];
    for (auto _ : state) {
        std::uint32_t b = 0;
        auto column = [&](std::size_t k, std::uint32_t jk) {
            const std::uint32_t a = *at[k] - jk - b;
            b = a >> 31;
            *at[k] = static_cast<byte>(a);
        };
        std::size_t k = 0;
        for (; k + 4 <= j.size(); k += 4) {
            column(k, j[k]);
            column(k + 1, j[k + 1]);
            column(k + 2, j[k + 2]);
            column(k + 3, j[k + 3]);
        }
        for (; k < j.size(); ++k) column(k, j[k]);
        for (; b != 0 && k < at.size(); ++k) column(k, 0);
        benchmark::ClobberMemory();
    }
    if (addressed) {
        for (byte* d : at) std::free(d);
    }
}
BENCHMARK(BM_columns<false>)->Name("columns/contiguous");
BENCHMARK(BM_columns<true>)->Name("columns/addressed");

}  // namespace

BENCHMARK_MAIN();
