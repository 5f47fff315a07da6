// skelda: builds the table of the first 15000 primes by trial division, with a
// progress bar on the console, and writes it to "prime.txt".
#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "skelda/table.h"

int main() {
    console::start();
    const char* soubor = "prime.txt";
    std::FILE* f = console::open_output(soubor);
    if (!f) return 1;  // only the reason printed, the screen left as it was
    console::clear_screen();
    std::printf("Pocitam prvocisla.\n");
    console::move_cursor(31, 2);
    console::write_direct("|");
    console::move_cursor(1, 2);
    console::write_direct("|");
    static std::uint32_t PRIME[kTableSize];
    search(PRIME);
    std::printf("\nPisu prvocisla do souboru PRIME.TXT.\n");
    if (!write_table(f, PRIME)) return console::output_failed(f, soubor);
    if (console::close_output(f, soubor) != 0) return 1;
    return console::finish();
}
