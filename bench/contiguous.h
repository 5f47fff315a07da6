// Numbers held in contiguous arrays of one-byte digits (radix 256, least
// significant first) with the library's method: the same signed addition in
// one walk, long multiplication, and division and remainder by passes of
// repeated subtraction of the shifted divisor, one full subtraction per unit
// of the quotient. The yardsticks (ravelo_array.cpp, tessik_array.cpp) build
// their programs on it; it counts the subtractions and the digit columns of
// the divisors subtracted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace contiguous {

inline std::uint64_t subtractions = 0;
inline std::uint64_t columns = 0;  // the digits of the divisors subtracted

// A signed integer: a sign and its digits; canonical (no high zero digits
// beyond one, zero has sign +1) after every operation but a zero product,
// quotient or remainder, which keep the sign their rules give.
struct number {
    int sign = 1;
    std::vector<std::uint8_t> d;
};

inline number of(std::int32_t v) {
    number n;
    if (v < 0) n.sign = -1;
    std::uint32_t m = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    do {
        n.d.push_back(static_cast<std::uint8_t>(m & 255));
        m >>= 8;
    } while (m != 0);
    return n;
}

inline void trim(number& x) {
    while (x.d.size() > 1 && x.d.back() == 0) x.d.pop_back();
    if (x.d.size() == 1 && x.d[0] == 0) x.sign = 1;
}

// Magnitudes: -1, 0 or 1 as |x| is below, equal to or above |y|.
inline int compare_magnitudes(const number& x, const number& y) {
    if (x.d.size() != y.d.size()) return x.d.size() < y.d.size() ? -1 : 1;
    for (std::size_t k = x.d.size(); k-- > 0;) {
        if (x.d[k] != y.d[k]) return x.d[k] < y.d[k] ? -1 : 1;
    }
    return 0;
}

inline int compare(const number& x, const number& y) {
    if (x.sign != y.sign) return x.sign > y.sign ? 1 : -1;
    const int m = compare_magnitudes(x, y);
    return x.sign < 0 ? -m : m;
}

// x += (the magnitude of y with the sign `ysign`): magnitudes added for equal
// signs; otherwise |y| taken from |x| in one walk, and after a final borrow the
// digits negated and given the sign `ysign`.
inline void add_signed(number& x, const number& y, int ysign) {
    const std::size_t ny = y.d.size();
    if (x.d.size() < ny) x.d.resize(ny, 0);
    const std::size_t nx = x.d.size();
    unsigned b = 0;
    std::size_t k = 0;
    if (x.sign == ysign) {
        for (; k < ny; ++k) {
            const unsigned a = x.d[k] + y.d[k] + b;
            x.d[k] = static_cast<std::uint8_t>(a);
            b = a >> 8;
        }
        for (; b != 0 && k < nx; ++k) {
            const unsigned a = x.d[k] + b;
            x.d[k] = static_cast<std::uint8_t>(a);
            b = a >> 8;
        }
        if (b != 0) x.d.push_back(1);
    } else {
        for (; k < ny; ++k) {
            const unsigned a = x.d[k] - y.d[k] - b;
            x.d[k] = static_cast<std::uint8_t>(a);
            b = a >> 31;
        }
        for (; b != 0 && k < nx; ++k) {
            const unsigned a = x.d[k] - b;
            x.d[k] = static_cast<std::uint8_t>(a);
            b = a >> 31;
        }
        if (b != 0) {
            x.sign = ysign;
            b = 0;
            for (std::uint8_t& digit : x.d) {
                const unsigned a = 0u - digit - b;
                digit = static_cast<std::uint8_t>(a);
                b = a >> 31;
            }
        }
    }
    trim(x);
}

inline void plus(number& x, const number& y) {
    add_signed(x, y, y.sign);
}

inline void minus(number& x, const number& y) {
    add_signed(x, y, -y.sign);
}

// x *= y by long multiplication; the sign is the product of the signs, also
// for a zero product. The product is built in a buffer kept from call to call,
// which then trades places with x's digits.
inline void krat(number& x, const number& y) {
    static std::vector<std::uint8_t> p;
    const std::size_t nx = x.d.size(), ny = y.d.size();
    p.assign(nx + ny, 0);
    const std::uint8_t* xd = x.d.data();
    const std::uint8_t* yd = y.d.data();
    std::uint8_t* pd = p.data();
    for (std::size_t i = 0; i < nx; ++i) {
        unsigned c = 0;
        for (std::size_t j = 0; j < ny; ++j) {
            const unsigned a = xd[i] * yd[j] + pd[i + j] + c;
            pd[i + j] = static_cast<std::uint8_t>(a);
            c = a >> 8;
        }
        pd[i + ny] = static_cast<std::uint8_t>(c);
    }
    const int sign = x.sign * y.sign;
    x.d.swap(p);
    trim(x);
    x.sign = sign;
}

// j becomes |i| shifted up by m - 1 digits (none for m <= 1).
inline void shift_into(number& j, const number& i, std::ptrdiff_t m) {
    const std::size_t zeros = m > 1 ? static_cast<std::size_t>(m - 1) : 0;
    j.sign = 1;
    j.d.assign(zeros, 0);
    j.d.insert(j.d.end(), i.d.begin(), i.d.end());
}

inline bool is_zero(const number& i) {
    for (std::uint8_t digit : i.d) {
        if (digit != 0) return false;
    }
    return true;
}

// One subtraction of a pass, what minus(x, j) does for a positive x with at
// least j's digit count: |x| - |j|, trimmed; when |j| is the larger, the
// negation after the final borrow makes x -(|j| - |x|).
inline void subtract_once(number& x, const number& j) {
    std::uint8_t* xd = x.d.data();
    const std::uint8_t* jd = j.d.data();
    const std::size_t nx = x.d.size(), nj = j.d.size();
    unsigned b = 0;
    std::size_t k = 0;
    for (; k < nj; ++k) {
        const unsigned a = xd[k] - jd[k] - b;
        xd[k] = static_cast<std::uint8_t>(a);
        b = a >> 31;
    }
    for (; b != 0 && k < nx; ++k) {
        const unsigned a = xd[k] - b;
        xd[k] = static_cast<std::uint8_t>(a);
        b = a >> 31;
    }
    if (b != 0) {
        x.sign = -1;
        b = 0;
        for (k = 0; k < nx; ++k) {
            const unsigned a = 0u - xd[k] - b;
            xd[k] = static_cast<std::uint8_t>(a);
            b = a >> 31;
        }
    }
    trim(x);
}

// x becomes x mod i (the sign of x), or with `quotient` x / i, by the passes of
// repeated subtraction; a zero divisor gives x and zero.
inline void divide(number& x, const number& i, bool quotient) {
    const int savesgn = quotient ? x.sign * i.sign : x.sign;
    number d, j, mm;
    x.sign = 1;
    std::ptrdiff_t m = is_zero(i) ? 0 : static_cast<std::ptrdiff_t>(i.d.size());
    while (m > 0) {
        m = static_cast<std::ptrdiff_t>(x.d.size()) - static_cast<std::ptrdiff_t>(i.d.size());
        shift_into(j, i, m);
        if (quotient) shift_into(mm, of(1), m);
        while (x.sign == 1) {
            if (x.d.size() < j.d.size()) x.d.resize(j.d.size(), 0);
            subtract_once(x, j);
            ++subtractions;
            columns += j.d.size();
            if (quotient) plus(d, mm);
        }
        plus(x, j);
        if (quotient) minus(d, mm);
    }
    if (quotient) {
        x.d.swap(d.d);
        trim(x);
        if (x.d.empty()) x.d.push_back(0);
    }
    x.sign = savesgn;
}

inline void modulo(number& x, const number& i) {
    divide(x, i, false);
}

inline void deleno(number& x, const number& i) {
    divide(x, i, true);
}

// The decimal text, by repeated division of a copy by 10.
inline std::string text(const number& x) {
    std::vector<std::uint8_t> m = x.d;
    std::string digits;
    do {
        unsigned r = 0;
        for (std::size_t k = m.size(); k-- > 0;) {
            const unsigned a = r << 8 | m[k];
            m[k] = static_cast<std::uint8_t>(a / 10);
            r = a % 10;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + r));
        while (m.size() > 1 && m.back() == 0) m.pop_back();
    } while (!(m.size() == 1 && m[0] == 0));
    return (x.sign < 0 ? "-" : "") + digits;
}

}  // namespace contiguous
