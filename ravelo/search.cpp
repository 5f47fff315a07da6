// ravelo's range search: trial division and six Miller-Rabin trials for each
// candidate from 2^80 on, every prime found written to "prime3.txt".
#include "ravelo/search.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "numero/numero.h"
#include "numero/numero_text.h"
#include "ravelo/miller.h"

namespace {

// The first 20 primes, the divisors of the trial division.
constexpr std::int8_t male[20] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29,
                                  31, 37, 41, 43, 47, 53, 59, 61, 67, 71};

// Prints `format` with a fresh decimal text of `n` to `to`, then releases the text.
void print_number(std::FILE* to, const char* format, numero* n) {
    const numero_text text(n->out());
    std::fprintf(to, format, text.c_str());
}

// Writes one line for the prime `p` to the output file, flushed at once so that
// every reported prime survives an interrupted run. A failed write ends the
// program with status 1, the file cut back to its whole lines.
void record_prime(std::FILE* f, const char* soubor, numero* p) {
    print_number(f, "%s\n", p);
    if (std::fflush(f) != 0 || std::ferror(f)) std::exit(console::output_failed(f, soubor));
}

// The trial division of `p` by each of `male` in turn, narrated: a "." per
// division made, the dividing one included, then "\n". `pp` is scratch. 1 when
// none divides p, else 0.
std::int16_t divide_by_small_primes(numero* p, numero* pp) {
    std::fputs("probiha deleni malymi prvocisly\n", stdout);
    std::int16_t test = 1;
    for (std::int16_t i = 0; i < 20; ++i) {
        std::fputs(".", stdout);
        *pp = p;
        *pp % static_cast<std::int32_t>(male[i]);
        if (*pp == 0) {
            test = 0;
            break;
        }
    }
    std::fputs("\n", stdout);
    return test;
}

// Up to six Miller-Rabin trials of `p`, narrated, the first that fails the
// last: 1 when all six pass, else 0. A key waiting after a trial that passed
// ends the program at once with status 0.
std::int16_t six_trials(numero* p) {
    std::fputs("probiha test zda je cislo prvocislo 6x\n", stdout);
    std::int16_t test = 1;
    for (std::int16_t i = 0; i < 6; ++i) {
        test = rmtest(p);
        if (test == 0) break;
        if (console::key_waiting()) std::exit(console::finish());
    }
    return test;
}

}  // namespace

int search_range(std::int32_t candidates) {
    console::start();
    const char* soubor = "prime3.txt";
    std::FILE* f = console::open_output(soubor);
    if (!f) return 1;  // only the reason printed, the screen left as it was
    numero p, pp, min, max;
    for (int k = 0; k < 10; ++k) min.add(0);
    min.add(1);  // 256^10 = 2^80
    max = &min;
    max + candidates;
    console::randomize();
    console::clear_screen();
    console::watch_keys();
    {
        const numero_text from(min.out());
        const numero_text to(max.out());
        std::printf("pocitam prvocisla od %s do %s \n", from.c_str(), to.c_str());
    }  // both texts released before the search
    p = &min;
    while (p < &max) {
        std::int16_t test = divide_by_small_primes(&p, &pp);
        if (test == 1) test = six_trials(&p);
        if (test == 1) {
            print_number(stdout, "!!cislo %s je prvocislo\n", &p);
            record_prime(f, soubor, &p);
        } else {
            print_number(stdout, "cislo %s neni prvocislo\n", &p);
        }
        ++p;
    }
    if (console::close_output(f, soubor) != 0) return 1;
    return console::finish();
}
