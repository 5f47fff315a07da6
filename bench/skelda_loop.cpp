// skelda's search as a bare loop: the same trial division of every candidate by
// every earlier prime, in the same widths, with no console and no file. Its time
// is the floor skelda's own run is measured against. The exit status is 0 when
// the table ends with 163841, so the divisions cannot be left out.
#include <cstdint>

namespace {

constexpr std::int16_t kTableSize = 15000;

std::uint32_t PRIME[kTableSize];

}  // namespace

int main() {
    PRIME[0] = 2;
    std::uint32_t i = 2;
    std::int16_t k = 1;
    while (k < kTableSize) {
        i = i + 1;
        std::int16_t l = 0;
        while (l < k && i % PRIME[l] != 0) l++;
        if (l == k) {
            PRIME[k] = i;
            k++;
        }
    }
    return PRIME[kTableSize - 1] == 163841 ? 0 : 1;
}
