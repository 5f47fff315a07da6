// The programs' output files on the platform's primitives: the messages of a
// refused or failed open and of a failed write, and whole lines after it; and
// the end of standard output, alike on every platform.
#include <cstdio>

#include "console/console.h"
#include "console/output_primitives.h"

namespace console {

std::FILE* open_output(const char* name) {
    std::FILE* f = nullptr;
    switch (open_exclusive(name, &f)) {
        case OpenResult::opened:
            return f;
        case OpenResult::in_use:
            std::fprintf(stderr,
                         "Chyba otevreni souboru %s: soubor uz zapisuje jina kopie programu\n",
                         name);
            return nullptr;
        case OpenResult::failed:
            break;
    }
    std::fprintf(stderr, "Chyba otevreni souboru %s: %s\n", name, failure_reason());
    return nullptr;
}

int output_failed(std::FILE* f, const char* name) {
    const bool cut = close_cut_back(f);
    std::fprintf(stderr, "Chyba zapisu do souboru %s\n", name);
    if (!cut) std::fprintf(stderr, "Chyba zkraceni souboru %s na cele radky\n", name);
    return 1;
}

int close_output(std::FILE* f, const char* name) {
    if (std::fflush(f) != 0 || std::ferror(f)) return output_failed(f, name);
    if (std::fclose(f) == 0) return 0;
    std::fprintf(stderr, "Chyba zapisu do souboru %s\n", name);
    return 1;
}

int finish() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fputs("Chyba zapisu na standardni vystup\n", stderr);
    return 1;
}

}  // namespace console
