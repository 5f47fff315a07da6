// tessik: lists 1 and the primes below 500, found by the even-base Fermat test,
// on the console and in "prime0.txt". A key press ends the listing early.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "command_line/command_line.h"
#include "console/console.h"
#include "numero/numero.h"
#include "tessik/fermat.h"

namespace {

constexpr command_line::Program kProgram{
    "tessik",
    "Lists 1 and the primes below 500, found by a Fermat test with every even\n"
    "base below the number, on the console and in a file; a key ends it early.\n",
    "prime0.txt"};

// Writes one accepted number as a line of the file and flushes it, so that an
// interrupted run keeps every line it printed; false when either step fails.
bool write_line(std::FILE* f, std::int32_t l) {
    return std::fprintf(f, "%" PRId32 "\n", l) >= 0 && std::fflush(f) == 0 && !std::ferror(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = command_line::handle(argc, argv, kProgram); status >= 0) return status;
    console::start();
    numero p;
    const char* soubor = kProgram.file;
    std::FILE* f = console::open_output(soubor);
    if (!f) return 1;  // only the reason printed, the screen left as it was
    console::watch_keys();
    console::clear_screen();
    for (std::int32_t k = 1; k < 500; k++) {
        p.insert(k);
        if (isprime(&p) == 1) {
            const std::int32_t l = p.resert();
            std::printf("%" PRId32 "\n", l);
            if (!write_line(f, l)) return console::output_failed(f, soubor);
        }
        if (console::key_waiting()) break;
    }
    if (console::close_output(f, soubor) != 0) return 1;
    return console::finish();
}
