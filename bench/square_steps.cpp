// Sixteen doubling steps of ravelo's modular power, t = t * t mod p from the
// base 5000 with p = 2^80 + 13, the same work in every run: bench/run counts its
// instructions under callgrind, a figure that a busy machine does not disturb.
// The exit status is 0 when t ends at the right value, so nothing is left out.
#include <cstring>

#include "numero/numero.h"
#include "numero/numero_text.h"

int main() {
    numero p;
    p.add(13);
    for (int k = 1; k < 10; ++k) p.add(0);
    p.add(1);  // 256^10 + 13
    numero t;
    numero tt;
    t.insert(5000);
    for (int k = 0; k < 16; ++k) {
        tt.copy(&t);
        t.krat(&tt);
        t.modulo(&p);
    }
    const numero_text text(t.out());
    // 5000^(2^16) mod (2^80 + 13), by Python's pow.
    return std::strcmp(text.c_str(), "215969714754030584338903") == 0 ? 0 : 1;
}
