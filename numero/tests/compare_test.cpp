// Three-way comparison, in both builds: by default a number without digits is
// the shortest of all; with NUMERO_EMPTY_EQUALS_ZERO it compares like 0.
#include <gtest/gtest.h>

#include <ostream>

#include "numero/numero.h"
#include "numero/tests/probe.h"

namespace {

#ifdef NUMERO_EMPTY_EQUALS_ZERO
// A constant in place of conditional tables: both result columns are compiled in either build, and
// the test picks one.
constexpr bool empty_equals_zero = true;
#else
constexpr bool empty_equals_zero = false;
#endif

// The two result columns differ only in the rows where a number without digits meets a single 0 of
// the same sign. A result of 2 means the radices differ and no order is given.
struct compare_case {
    shape a;
    shape b;
    // Example: {} against {0} is no digits against one, so -1; with both signs minus the order
    // turns round and the result is 1.
    int shortest;   // the result where a number without digits is the shortest
    int like_zero;  // the result where it compares like 0
};

std::ostream& operator<<(std::ostream& os, const compare_case& c) {
    return os << c.a << " vs " << c.b << ": " << c.shortest << " / " << c.like_zero;
}

// Stateless, as both numbers are built afresh from each row.
class Vetsi : public ::testing::TestWithParam<compare_case> {};

// Length counts stored digits, high zeros included, so {5, 0} is greater than {5} although both
// are worth 5. For equal lengths the highest differing digit decides: {1, 2} is 513 and beats {2,
// 1}, which is 258. Between two negative numbers the order is reversed, and a zero with sign minus
// is below a zero with sign plus.
TEST_P(Vetsi, OrdersBySignThenLengthThenTopDifferingDigit) {
    const auto& c = GetParam();
    numero a(static_cast<std::int16_t>(c.a.radix));
    fill(a, c.a.digits, c.a.sign);
    numero b(static_cast<std::int16_t>(c.b.radix));
    fill(b, c.b.digits, c.b.sign);
    EXPECT_EQ(a.vetsi(&b), empty_equals_zero ? c.like_zero : c.shortest) << c.a << " vs " << c.b;
    // Comparing may move the list cursors, but the sign, radix and digits of both numbers have to
    // stay as filled.
    EXPECT_EQ(shape_of(a), c.a);
    EXPECT_EQ(shape_of(b), c.b);
}

// Results by hand from the comparison rules.
INSTANTIATE_TEST_SUITE_P(
    Table, Vetsi,
    ::testing::Values(compare_case{{1, 256, {5}}, {1, 256, {5}}, 0, 0},
                      compare_case{{-1, 256, {5}}, {-1, 256, {5}}, 0, 0},
                      compare_case{{1, 256, {5}}, {-1, 256, {7}}, 1, 1},
                      compare_case{{-1, 256, {7}}, {1, 256, {5}}, -1, -1},
                      compare_case{{-1, 256, {3}}, {-1, 256, {7}}, 1, 1},
                      compare_case{{-1, 256, {7}}, {-1, 256, {3}}, -1, -1},
                      compare_case{{1, 256, {0, 1}}, {1, 256, {255}}, 1, 1},
                      compare_case{{1, 256, {255}}, {1, 256, {0, 1}}, -1, -1},
                      compare_case{{1, 256, {1, 2}}, {1, 256, {2, 1}}, 1, 1},
                      compare_case{{1, 256, {2, 1}}, {1, 256, {1, 2}}, -1, -1},
                      compare_case{{-1, 10, {9, 1, 3}}, {-1, 10, {1, 2, 3}}, 1, 1},  // -319 > -321
                      compare_case{{1, 256, {5, 0}}, {1, 256, {5}}, 1, 1},
                      compare_case{{-1, 256, {0}}, {1, 256, {0}}, -1, -1},
                      compare_case{{1, 256, {0}}, {-1, 256, {0}}, 1, 1},
                      compare_case{{1, 2, {1, 0, 1}}, {1, 2, {1, 0, 1}}, 0, 0},
                      // A number without digits.
                      compare_case{{1, 256, {}}, {1, 256, {0}}, -1, 0},
                      compare_case{{1, 256, {0}}, {1, 256, {}}, 1, 0},
                      compare_case{{-1, 256, {}}, {-1, 256, {0}}, 1, 0},
                      compare_case{{1, 256, {}}, {1, 256, {}}, 0, 0},
                      compare_case{{1, 256, {}}, {1, 256, {3}}, -1, -1},
                      compare_case{{1, 256, {3}}, {1, 256, {}}, 1, 1},
                      compare_case{{1, 256, {}}, {1, 256, {0, 1}}, -1, -1},
                      compare_case{{-1, 256, {}}, {1, 256, {}}, -1, -1},
                      compare_case{{1, 256, {}}, {-1, 256, {3}}, 1, 1},
                      // Different radices: nothing compared.
                      compare_case{{1, 10, {5}}, {1, 256, {5}}, 2, 2},
                      compare_case{{1, 255, {}}, {1, 256, {}}, 2, 2},
                      compare_case{{-1, 2, {1}}, {1, 3, {1}}, 2, 2}));

// The cursor serves as the witness: it is parked past the end before each call and must still be
// there afterwards.
TEST(Vetsi, DifferentSignsDecideWithoutReadingDigits) {
    numero a;
    a.add(5);
    numero b;
    fill(b, {1, 2, 3}, -1);
    b.mist();  // the cursor past the end: a digit walk would start it again
    EXPECT_EQ(a.vetsi(&b), 1);
    // A null here means the cursor is still past the end; a walk begun and broken off at some
    // digit would have left a block to return.
    EXPECT_EQ(numero_probe::list(b).get(), nullptr);
    // Adding the only digit left this cursor on it, so it has to be moved past the end before the
    // swapped comparison can be checked in the same way.
    a.mist();
    EXPECT_EQ(b.vetsi(&a), -1);
    EXPECT_EQ(numero_probe::list(a).get(), nullptr);
}

}  // namespace
