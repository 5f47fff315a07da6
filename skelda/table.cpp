// The search for skelda's prime table and the writing of its file.
#include "skelda/table.h"

#include <cinttypes>

void search(std::uint32_t* PRIME) {
    PRIME[0] = 2;
    std::uint32_t i = 2;
    std::int16_t k = 1;
    while (k < kTableSize) {
        i = i + 1;  // even candidates too: 2 rejects them at once
        std::int16_t l = 0;
        while (l < k && i % PRIME[l] != 0) l++;
        if (l == k) {
            if (k % 500 == 0) std::printf(".");
            PRIME[k] = i;
            k++;
        }
    }
}

bool write_table(std::FILE* f, const std::uint32_t* PRIME) {
    bool written = true;
    for (std::int16_t k = 0; k < kTableSize && written; k++) {
        written = std::fprintf(f, "%" PRIu32 "\n", PRIME[k]) >= 0;
    }
    return written && std::fflush(f) == 0 && !std::ferror(f);
}
