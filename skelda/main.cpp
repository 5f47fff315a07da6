// skelda: builds the table of the first 15000 primes by trial division, with a
// progress bar on the console, and writes it to "prime.txt".
#include <cstdint>
#include <cstdio>

#include "command_line/command_line.h"
#include "console/console.h"
#include "skelda/table.h"

namespace {

constexpr command_line::Program kProgram{
    "skelda",
    "Builds a table of the first 15000 primes by trial division, with a progress\n"
    "bar on the console, and writes it to a file.\n",
    "prime.txt"};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = command_line::handle(argc, argv, kProgram); status >= 0) return status;
    console::start();
    const char* soubor = kProgram.file;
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
