// The operations a fuzz input is decoded into: one table, indexed by the
// operation's code, each row with its name, the operand it takes, its cost,
// the library's call and the model's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/model.h"
#include "numero/numero.h"

// A register: a number of the library and its model beside it.
struct slot {
    std::optional<numero> n;
    model m;
    std::vector<int> want;  // digits_of(m), kept up to date by the machine
};

// What an operation takes besides its receiver.
enum class operand : std::uint8_t {
    none,
    number,          // the register s, another than the receiver
    number_or_self,  // the register s, which may be the receiver
    value,           // a 32-bit value from the input
    radix,           // a radix from the input
    digit,           // a digit from the input, for the receiver's radix
    sign,            // a sign from the input
    plus_one,        // the value 1
    minus_one,       // the value -1
};

// One operation's receiver and operand.
struct call {
    call(slot& receiver, slot& other) : a(receiver), b(other) {}
    slot& a;                         // the receiver
    slot& b;                         // the register s
    std::int32_t v = 0;              // the argument read from the input, or the fixed value
    model t;                         // temporary(v), for a value operand
    const model* operand = nullptr;  // b.m or t, for an operation with an operand
    numero& x() const { return *a.n; }
    numero& y() const { return *b.n; }
    std::int64_t n() const { return a.m.count + 1; }
    std::int64_t k() const { return operand ? operand->count + 1 : 1; }
};

// The work an operation is estimated to take, in digit steps, and the digit
// count it gives the receiver where that can grow past the register limit.
struct price {
    std::int64_t steps = 0;
    std::int32_t digits = 0;
};

// What an operation returns, to compare the library's with the model's.
struct outcome {
    enum class kind : std::uint8_t { nothing, address, result, text };
    kind what = kind::nothing;
    const numero* address = nullptr;
    std::int64_t result = 0;
    std::string text;
};

struct operation {
    const char* name;
    operand takes;
    bool canonical;  // operands with high zeros are cleaned first, when of one radix
    price (*cost)(const call&);
    outcome (*run)(call&);    // the library's call
    outcome (*model)(call&);  // the model's: changes the receiver's model, or returns the result
};

// An input's operation is its code byte modulo kOperations, so a new row
// changes what most inputs of the committed corpus decode to: see README.md.
constexpr int kOperations = 48;

// The operation of `code`, 0 <= code < kOperations.
const operation& operation_of(int code);

// The code of clean(), which the machine also runs on its own.
constexpr int kCleanCode = 10;
