// Test helpers: reading a number's digits and building numbers from digits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "numero/numero.h"
#include "termtest/decimal_text.h"
#include "termtest/random_seed.h"

// A number's contents as the tests state them: sign, radix, digits head first.
struct shape {
    int sign;
    int radix;
    std::vector<int> digits;
    bool operator==(const shape&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const shape& s) {
    os << "{sign " << s.sign << ", radix " << s.radix << ", digits";
    for (int d : s.digits) os << ' ' << d;
    return os << '}';
}

// The library's friend for tests: reads what no public operation shows.
struct numero_probe {
    static vertex& list(numero& n) { return n.cisla; }
    static byte* scratch(numero& n) { return n.num; }
    static void set_scratch(numero& n, byte* p) { n.num = p; }

    // The digits, head (least significant) first; moves the list's cursor.
    static std::vector<int> digits(numero& n) {
        std::vector<int> out;
        n.cisla.start();
        while (otype d = n.cisla.get()) out.push_back(*static_cast<byte*>(d));
        return out;
    }
};

inline shape shape_of(numero& n) {
    return {n.getsign(), n.getsys(), numero_probe::digits(n)};
}

// Gives `n` (which must have no digits) the digits `digits`, head first, and `sign`.
inline void fill(numero& n, const std::vector<int>& digits, int sign = 1) {
    for (int d : digits) n.add(static_cast<byte>(d));
    n.setsign(static_cast<std::int8_t>(sign));
}
