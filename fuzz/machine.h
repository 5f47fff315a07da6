// The machine that runs a decoded fuzz input: four registers, each a number
// of the library with its model beside it, checked against each other after
// every operation.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/decoder.h"
#include "fuzz/operations.h"

// The bounds of one run. An operation over them is skipped.
struct limits {
    std::int32_t max_digits;  // no register grows beyond this many digits
    std::int64_t budget;      // the estimated digit steps of a whole input
    std::int64_t op_floor;    // the digit steps any one operation may take,
    std::int64_t op_scale;    // or this many per square of its longest number's digit count
};

constexpr int kRegisters = 4;

// One decoded operation, for messages and traces.
struct step {
    int index = 0;
    int code = 0;
    int r = 0;
    int s = 0;
    std::int64_t arg = 0;
};

class machine {
  public:
    // Four registers of radix `radix`; `trace` prints every operation and its result.
    machine(std::int16_t radix, const limits& bounds, bool trace);

    // Decodes one operation from `in`, runs it on the library and the
    // models, and compares every register with its model; aborts with a
    // description at the first difference.
    void run(reader& in, int index);

    std::int64_t spent() const { return spent_; }

  private:
    bool affordable(const price& p, const call& c);
    void prepare(const step& st, const call& c);
    void make_canonical(const step& st, int k);
    void compare(const step& st, const outcome& got, const outcome& want, const numero& x);
    void check(const step& st, int k);
    [[noreturn]] void fail(const step& st, const char* format, ...);

    slot regs_[kRegisters];
    std::vector<int> got_;
    limits bounds_;
    bool trace_;
    std::int64_t spent_ = 0;
};
