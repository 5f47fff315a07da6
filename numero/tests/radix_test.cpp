// Radix conversion and decimal text.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <utility>

#include "numero/heap.h"
#include "numero/numero.h"
#include "numero/numero_text.h"
#include "numero/tests/failing_heap.h"
#include "numero/tests/probe.h"

namespace {

// One row: a number, the radix asked for and the number expected afterwards, with digits listed
// least significant first, so 256 in radix 10 is {6, 5, 2}.
struct convert_case {
    shape before;
    // May lie outside the radices the library accepts: the rows asking for 1, 300 and -10 all
    // expect radix 256, so `after.radix` can differ from this.
    std::int16_t sys;
    shape after;
};

// GoogleTest prints a failing row through this operator.
std::ostream& operator<<(std::ostream& os, const convert_case& c) {
    return os << c.before << " convert(" << c.sys << ") gives " << c.after;
}

class Convert : public ::testing::TestWithParam<convert_case> {};

TEST_P(Convert, KeepsValueAndSignInTheNewRadix) {
    const auto& c = GetParam();
    numero n(static_cast<std::int16_t>(c.before.radix));
    fill(n, c.before.digits, c.before.sign);
    // Reset after fill(), so that the counts below cover convert() alone and not the building of
    // the number.
    failing_heap::reset();
    n.convert(c.sys);
    EXPECT_EQ(shape_of(n), c.after);
    // The temporaries are gone; only the number's own digits may remain.
    const auto kept =
        static_cast<std::int64_t>(failing_heap::allocations() - failing_heap::releases());
    // Each digit costs two heap blocks, the digit object and its list node. From {0, 1} to {6, 5,
    // 2} one digit is gained, so 2 blocks stay; from five digits to {242} four are lost, giving
    // -8, which is why the difference is made signed.
    EXPECT_EQ(kept, 2 * (std::ssize(c.after.digits) - std::ssize(c.before.digits)));
}

// Digits by hand.
INSTANTIATE_TEST_SUITE_P(
    Table, Convert,
    ::testing::Values(convert_case{{1, 256, {0, 1}}, 10, {1, 10, {6, 5, 2}}},
                      convert_case{{1, 10, {5}}, 2, {1, 2, {1, 0, 1}}},
                      convert_case{{1, 2, {1, 0, 1}}, 256, {1, 256, {5}}},
                      convert_case{{1, 10, {5}}, 1, {1, 256, {5}}},
                      convert_case{{1, 10, {5}}, 300, {1, 256, {5}}},
                      convert_case{{1, 10, {5}}, -10, {1, 256, {5}}},
                      convert_case{{-1, 10, {6, 5, 2}}, 16, {-1, 16, {0, 0, 1}}},
                      convert_case{{-1, 256, {0}}, 10, {-1, 10, {0}}},
                      convert_case{{1, 256, {}}, 10, {1, 10, {0}}},
                      convert_case{{-1, 7, {}}, 7, {-1, 7, {0}}},
                      convert_case{{1, 10, {1, 2, 3}}, 10, {1, 10, {1, 2, 3}}},
                      convert_case{{1, 3, {2, 2, 2, 2, 2}}, 243, {1, 243, {242}}},
                      convert_case{{1, 255, {254, 254}}, 256, {1, 256, {0, 254}}}));

struct out_case {
    shape number;
    // The sign is kept even for zero: digit 0 with sign -1 reads "-0", while a number without
    // digits reads "0".
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const out_case& c) {
    return os << c.number << " is " << c.text;
}

class Out : public ::testing::TestWithParam<out_case> {};

TEST_P(Out, WritesTheDecimalTextAndLeavesTheNumberAlone) {
    const auto& c = GetParam();
    numero n(static_cast<std::int16_t>(c.number.radix));
    fill(n, c.number.digits, c.number.sign);
    // The digits are allocated before this point, so the one block still held after out() can only
    // be the text.
    failing_heap::reset();
    byte* text = n.out();
    EXPECT_STREQ(reinterpret_cast<char*>(text), c.text);
    // Everything but the text itself was released.
    EXPECT_EQ(failing_heap::allocations() - failing_heap::releases(), 1u);
    heap_free(text);
    // Sign, radix and digits are compared; the list's cursor is not, as shape_of() moves it
    // itself.
    EXPECT_EQ(shape_of(n), c.number);
}

// Texts by hand (256^10 = 2^80).
INSTANTIATE_TEST_SUITE_P(
    Table, Out,
    ::testing::Values(out_case{{1, 256, {}}, "0"}, out_case{{1, 256, {0}}, "0"},
                      out_case{{-1, 256, {0}}, "-0"}, out_case{{1, 256, {0, 1}}, "256"},
                      out_case{{1, 256, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                               "1208925819614629174706176"},
                      out_case{{-1, 256, {42}}, "-42"}, out_case{{1, 2, {1, 0, 1}}, "5"},
                      out_case{{1, 10, {9, 0, 0, 1}}, "1009"},
                      out_case{{-1, 16, {15, 15, 15, 15}}, "-65535"},
                      out_case{{1, 255, {254}}, "254"}));

TEST(Out, TheBlockHoldsExactlyTheTextAndItsTerminator) {
    numero n;
    n.insert(-42);
    byte* text = n.out();
    // Three characters and the terminator.
    EXPECT_EQ(failing_heap::last_size(), 4u);  // the text block is the last allocation
    // Comparing four bytes takes in the terminator as well.
    EXPECT_EQ(std::memcmp(text, "-42", 4), 0);
    heap_free(text);
    numero big;
    // Ten zero digits below a 1 make 256^10.
    for (int i = 0; i < 10; ++i) big.add(0);
    big.add(1);
    text = big.out();
    EXPECT_EQ(failing_heap::last_size(), 26u);  // 2^80 has 25 decimal digits
    heap_free(text);
    EXPECT_EQ(shape_of(n), (shape{-1, 256, {42}}));
}

// The owner of a text releases it once, wherever it was moved, and a text it
// is given in place of its own releases that one first.
TEST(Out, AnOwnerReleasesItsTextOnce) {
    numero n;
    n.insert(-42);
    numero m;
    m.insert(7);
    // The digits of `n` and `m` outlive the inner block, so their allocations must stay out of the
    // balance checked at the end.
    failing_heap::reset();
    {
        numero_text a(n.out());
        numero_text b(std::move(a));
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_STREQ(b.c_str(), "-42");
        numero_text c(m.out());
        EXPECT_STREQ(c.c_str(), "7");
        // Read after both out() calls, whose own releases would otherwise blur the difference of
        // one.
        const std::uint64_t released = failing_heap::releases();
        c = std::move(b);
        EXPECT_EQ(failing_heap::releases(), released + 1);  // "7"
        EXPECT_EQ(b.get(), nullptr);
        EXPECT_STREQ(c.c_str(), "-42");
        EXPECT_EQ(c.get(), reinterpret_cast<const byte*>(c.c_str()));
    }
    // Only `c` still held a text when the block closed; a second release by `a` or `b` would upset
    // this balance.
    EXPECT_EQ(failing_heap::allocations(), failing_heap::releases());
}

}  // namespace
