// Reading a fuzz input: its bytes front to back, and the arguments the
// operations take from them. How many bytes an argument takes depends on the
// bytes alone, never on the registers, so an input always splits into the
// same operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numero/numero.h"

// The input's bytes, front to back; 0 once they have run out.
class reader {
  public:
    reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t next16() {
        const std::uint16_t lo = next();
        return static_cast<std::uint16_t>(lo | next() << 8);
    }
    std::uint32_t next32() {
        const std::uint32_t lo = next16();
        return lo | static_cast<std::uint32_t>(next16()) << 16;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A radix argument: mostly a common one, sometimes any 16-bit value.
std::int16_t decode_radix(reader& in);

// A 32-bit argument: a small value, a 16- or 32-bit one, or an edge value.
std::int32_t decode_value(reader& in);

// A digit for add/addl in `radix`: mostly a valid one, sometimes one at or
// just above the radix, sometimes any byte.
byte decode_digit(reader& in, int radix);

// A sign for setsign: +1, -1, 0 or any signed byte.
std::int8_t decode_sign(reader& in);
