// The arguments of the fuzz operations, decoded from the input.
#include "fuzz/decoder.h"

#include <algorithm>
#include <climits>
#include <iterator>

std::int16_t decode_radix(reader& in) {
    static const std::int16_t common[] = {10,  2, 3, 16,  256, 7, 255, 5,  128,
                                          100, 4, 8, 129, 0,   1, 257, -1, 300};
    const std::uint8_t k = in.next();
    // A set top bit spends two more bytes on an arbitrary radix, zero and negatives included.
    if (k & 0x80) return static_cast<std::int16_t>(in.next16());
    // The table has 18 entries: 0x13 is 19, which wraps to index 1, radix 2. Exhausted input reads
    // as 0 and gives 10.
    return common[k % std::size(common)];
}

std::int32_t decode_value(reader& in) {
    static const std::int32_t edges[] = {0,   1,    -1,    INT32_MIN, INT32_MAX, -INT32_MAX, 255,
                                         256, -256, 65535, 65536,     16777216,  1000,       -1000,
                                         10,  9,    99,    100,       -2,        2};
    const std::uint8_t k = in.next();
    switch (k & 3) {
        case 0:
            // The signed cast makes 0xFF come out as -1, not 255.
            return static_cast<std::int8_t>(in.next());
        case 1:
            return static_cast<std::int16_t>(in.next16());
        case 2:
            return static_cast<std::int32_t>(in.next32());
        default:
            // The upper six bits index the table, so 0x0F gives entry 3, INT32_MIN, without
            // reading further.
            return edges[(k >> 2) % std::size(edges)];
    }
}

byte decode_digit(reader& in, int radix) {
    const std::uint8_t k = in.next();
    // `radix` is the divisor, so it must not be 0.
    if (k < 0xE0) return static_cast<byte>(k % radix);
    // In radix 10, 0xE0 gives 9, the highest valid digit, 0xE1 gives 10 and 0xEF 24; the cap keeps
    // large radices within a byte.
    if (k < 0xF0) return static_cast<byte>(std::min(255, radix - 1 + (k - 0xE0)));
    return in.next();
}

std::int8_t decode_sign(reader& in) {
    const std::uint8_t k = in.next();
    switch (k & 3) {
        case 0:
            return 1;
        case 1:
            return -1;
        case 2:
            return 0;
        default:
            // Only this case takes a second byte, giving -128 to 127.
            return static_cast<std::int8_t>(in.next());
    }
}
