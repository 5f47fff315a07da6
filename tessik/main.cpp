// tessik: lists 1 and the primes below 500, found by the even-base Fermat test,
// on the console and in "prime0.txt". A key press ends the listing early.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "numero/numero.h"
#include "tessik/fermat.h"

namespace {

// Writes one accepted number as a line of the file and flushes it, so that an
// interrupted run keeps every line it printed; false when either step fails.
bool write_line(std::FILE* f, std::int32_t l) {
    return std::fprintf(f, "%" PRId32 "\n", l) >= 0 && std::fflush(f) == 0 && !std::ferror(f);
}

// Reports that "prime0.txt" could not be written; the exit status to end with.
int write_failed() {
    std::fputs("Chyba zapisu do souboru prime0.txt\n", stderr);
    return 1;
}

}  // namespace

int main() {
    console::start();
    numero p;
    const char* soubor = "prime0.txt";
    std::FILE* f = std::fopen(soubor, "w");
    if (!f) return 1;
    console::watch_keys();
    console::clear_screen();
    for (std::int32_t k = 1; k < 500; k++) {
        p.insert(k);
        if (isprime(&p) == 1) {
            const std::int32_t l = p.resert();
            std::printf("%" PRId32 "\n", l);
            if (!write_line(f, l)) {
                std::fclose(f);
                return write_failed();
            }
        }
        if (console::key_waiting()) break;
    }
    if (std::fclose(f) != 0) return write_failed();
    return console::finish();
}
