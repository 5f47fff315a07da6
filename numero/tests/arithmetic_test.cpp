// Signed addition, subtraction and multiplication on hand-made digit lists.
#include <gtest/gtest.h>

#include <ostream>

#include "numero/numero.h"
#include "numero/tests/failing_heap.h"
#include "numero/tests/probe.h"

namespace {

// Picks which in-place method a table row runs. The result replaces the receiver's value, so a row
// describes the receiver before and after.
enum class op { plus, minus, krat };

// The last arm takes everything that is neither plus nor minus, so an added enumerator would print
// as krat until it gets an arm of its own.
std::ostream& operator<<(std::ostream& os, op o) {
    return os << (o == op::plus ? "plus" : o == op::minus ? "minus" : "krat");
}

// A shape lists sign, radix and digits with the lowest digit first: {1, 256, {0, 1}} is 0 + 1 *
// 256 = 256, and {-1, 10, {7}} is -7. The result is the receiver's whole state afterwards, so a
// row also fixes the sign of a zero and the number of digits.
struct arithmetic_case {
    shape a;
    op o;
    shape b;
    shape result;
};

// GoogleTest prints a failing parameter through this operator. It finds it by argument-dependent
// lookup, so the operator has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& os, const arithmetic_case& c) {
    return os << c.a << ' ' << c.o << ' ' << c.b << " = " << c.result;
}

// Holds no state: each row builds its own numbers, and the Plus, Minus and Krat tables share the
// one test body.
class Arithmetic : public ::testing::TestWithParam<arithmetic_case> {};

// Each number is built with its own radix, so a row can pair different radices; such rows expect
// the receiver back unchanged.
TEST_P(Arithmetic, GivesTheResultAndLeavesTheOperandAlone) {
    const auto& c = GetParam();
    numero a(static_cast<std::int16_t>(c.a.radix));
    fill(a, c.a.digits, c.a.sign);
    numero b(static_cast<std::int16_t>(c.b.radix));
    fill(b, c.b.digits, c.b.sign);
    // There is no default arm: an enumerator without a case here would leave the receiver as it
    // was filled and compare that with the result.
    switch (c.o) {
        case op::plus:
            a.plus(&b);
            break;
        case op::minus:
            a.minus(&b);
            break;
        case op::krat:
            a.krat(&b);
            break;
    }
    EXPECT_EQ(shape_of(a), c.result) << c.a << ' ' << c.o << ' ' << c.b;
    // The operand is passed by pointer to a mutable number, so its sign and digits are compared
    // with the starting shape to show that the call left no change behind.
    EXPECT_EQ(shape_of(b), c.b);
}

// Results by hand.
INSTANTIATE_TEST_SUITE_P(
    Plus, Arithmetic,
    ::testing::Values(
        arithmetic_case{{1, 256, {255}}, op::plus, {1, 256, {1}}, {1, 256, {0, 1}}},
        arithmetic_case{{1, 256, {255, 255}}, op::plus, {1, 256, {1}}, {1, 256, {0, 0, 1}}},
        arithmetic_case{{1, 256, {1}}, op::plus, {1, 256, {255, 255}}, {1, 256, {0, 0, 1}}},
        arithmetic_case{{1, 2, {1, 1}}, op::plus, {1, 2, {1}}, {1, 2, {0, 0, 1}}},
        arithmetic_case{{1, 10, {9, 9, 9}}, op::plus, {1, 10, {1}}, {1, 10, {0, 0, 0, 1}}},
        arithmetic_case{{1, 256, {5}}, op::plus, {-1, 256, {5}}, {1, 256, {0}}},
        arithmetic_case{{-1, 256, {5}}, op::plus, {1, 256, {5}}, {1, 256, {0}}},
        arithmetic_case{{-1, 10, {0, 1}}, op::plus, {1, 10, {3}}, {-1, 10, {7}}},
        arithmetic_case{{-1, 10, {3}}, op::plus, {1, 10, {0, 1}}, {1, 10, {7}}},
        arithmetic_case{{1, 10, {3}}, op::plus, {-1, 10, {0, 1}}, {-1, 10, {7}}},
        arithmetic_case{{-1, 10, {3}}, op::plus, {-1, 10, {0, 1}}, {-1, 10, {3, 1}}},
        arithmetic_case{{1, 256, {}}, op::plus, {1, 256, {7}}, {1, 256, {7}}},
        arithmetic_case{{1, 256, {}}, op::plus, {-1, 256, {7, 1}}, {-1, 256, {7, 1}}},
        arithmetic_case{{-1, 256, {7}}, op::plus, {1, 256, {}}, {-1, 256, {7}}},
        arithmetic_case{{1, 256, {7, 1}}, op::plus, {-1, 256, {}}, {1, 256, {7, 1}}},
        arithmetic_case{{-1, 256, {0}}, op::plus, {1, 256, {5}}, {1, 256, {5}}},
        arithmetic_case{{-1, 256, {0}}, op::plus, {-1, 256, {5}}, {-1, 256, {5}}},
        arithmetic_case{{-1, 256, {0}}, op::plus, {1, 256, {0}}, {1, 256, {0}}},
        arithmetic_case{{-1, 256, {0}}, op::plus, {-1, 256, {0}}, {1, 256, {0}}},
        arithmetic_case{{1, 10, {5}}, op::plus, {1, 256, {5}}, {1, 10, {5}}},
        arithmetic_case{{-1, 256, {1, 2, 3}}, op::plus, {1, 255, {1}}, {-1, 256, {1, 2, 3}}}));

// Borrows run through zeros and shorten the number: 65536 - 1 turns {0, 0, 1} into {255, 255}.
// When the operand is larger the sign turns, as in 3 - 10 = -7. Equal numbers give a zero with
// sign plus, even when both were negative.
INSTANTIATE_TEST_SUITE_P(
    Minus, Arithmetic,
    ::testing::Values(
        arithmetic_case{{1, 256, {0, 1}}, op::minus, {1, 256, {1}}, {1, 256, {255}}},
        arithmetic_case{{1, 256, {0, 0, 1}}, op::minus, {1, 256, {1}}, {1, 256, {255, 255}}},
        arithmetic_case{{1, 10, {0, 1}}, op::minus, {1, 10, {3}}, {1, 10, {7}}},
        arithmetic_case{{1, 10, {3}}, op::minus, {1, 10, {0, 1}}, {-1, 10, {7}}},
        arithmetic_case{{-1, 10, {3}}, op::minus, {1, 10, {0, 1}}, {-1, 10, {3, 1}}},
        arithmetic_case{{-1, 10, {3}}, op::minus, {-1, 10, {0, 1}}, {1, 10, {7}}},
        arithmetic_case{{1, 2, {0, 0, 1}}, op::minus, {1, 2, {1}}, {1, 2, {1, 1}}},
        arithmetic_case{{1, 256, {9, 9}}, op::minus, {1, 256, {9, 9}}, {1, 256, {0}}},
        arithmetic_case{{-1, 256, {9, 9}}, op::minus, {-1, 256, {9, 9}}, {1, 256, {0}}},
        arithmetic_case{{1, 256, {4}}, op::minus, {1, 256, {0}}, {1, 256, {4}}},
        arithmetic_case{{1, 256, {0}}, op::minus, {-1, 256, {0}}, {1, 256, {0}}},
        arithmetic_case{{1, 256, {0}}, op::minus, {1, 256, {4}}, {-1, 256, {4}}},
        arithmetic_case{{1, 16, {5}}, op::minus, {1, 10, {5}}, {1, 16, {5}}}));

// Carries by example: 255 * 255 = 65025 = 254 * 256 + 1, hence {1, 254}. Unlike a sum, a zero
// product keeps the product of the signs, so -7 * 0 is a zero with sign minus. A receiver without
// digits stays without digits and takes only the sign, while an operand without digits turns a
// receiver that has some into the single digit 0.
INSTANTIATE_TEST_SUITE_P(
    Krat, Arithmetic,
    ::testing::Values(
        arithmetic_case{{1, 256, {255}}, op::krat, {1, 256, {255}}, {1, 256, {1, 254}}},
        arithmetic_case{
            {1, 256, {255, 255}}, op::krat, {1, 256, {255, 255}}, {1, 256, {1, 0, 254, 255}}},
        arithmetic_case{{1, 10, {9, 9}}, op::krat, {1, 10, {9, 9}}, {1, 10, {1, 0, 8, 9}}},
        arithmetic_case{{1, 2, {1, 1}}, op::krat, {1, 2, {1, 1}}, {1, 2, {1, 0, 0, 1}}},
        arithmetic_case{{-1, 10, {3}}, op::krat, {1, 10, {4}}, {-1, 10, {2, 1}}},
        arithmetic_case{{-1, 10, {3}}, op::krat, {-1, 10, {4}}, {1, 10, {2, 1}}},
        arithmetic_case{{1, 256, {7}}, op::krat, {1, 256, {0}}, {1, 256, {0}}},
        arithmetic_case{{-1, 256, {7}}, op::krat, {1, 256, {0}}, {-1, 256, {0}}},
        arithmetic_case{{1, 256, {0}}, op::krat, {-1, 256, {7, 7}}, {-1, 256, {0}}},
        arithmetic_case{{1, 256, {5, 0}}, op::krat, {1, 256, {3}}, {1, 256, {15}}},
        arithmetic_case{{1, 10, {0, 0, 1}}, op::krat, {1, 10, {0, 1}}, {1, 10, {0, 0, 0, 1}}},
        arithmetic_case{{1, 256, {}}, op::krat, {1, 256, {5}}, {1, 256, {}}},
        arithmetic_case{{1, 256, {}}, op::krat, {-1, 256, {5}}, {-1, 256, {}}},
        arithmetic_case{{1, 256, {5}}, op::krat, {1, 256, {}}, {1, 256, {0}}},
        arithmetic_case{{-1, 256, {5, 6}}, op::krat, {1, 256, {}}, {-1, 256, {0}}},
        arithmetic_case{{1, 10, {5}}, op::krat, {1, 256, {5}}, {1, 10, {5}}}));

// Subtracts a zero of each sign in turn. The receiver stays 9 both times, and the zero must come
// back with the sign it went in with.
TEST(Arithmetic, MinusRestoresTheSignOfAZeroOperand) {
    numero a;
    a.add(9);
    numero zero;
    zero.add(0);
    a.minus(&zero);
    EXPECT_EQ(shape_of(zero), (shape{1, 256, {0}}));
    zero.setsign(-1);
    a.minus(&zero);
    EXPECT_EQ(shape_of(zero), (shape{-1, 256, {0}}));
    EXPECT_EQ(shape_of(a), (shape{1, 256, {9}}));
}

// 65535 + 1 = 65536 carries through both digits: {255, 255} becomes {0, 0, 1}, two digits
// rewritten where they are and one appended.
TEST(Arithmetic, PlusReusesTheReceiversBlocksAndAppendsOnlyTheCarry) {
    numero a;
    fill(a, {255, 255});
    numero one;
    one.add(1);
    // Reset only after both numbers are built, so the counts below belong to plus alone.
    failing_heap::reset();
    a.plus(&one);
    EXPECT_EQ(failing_heap::allocations(), 2u);  // one digit block and its node
    // With no release at all, the old digits cannot have been freed and replaced by new blocks.
    EXPECT_EQ(failing_heap::releases(), 0u);
}

// Three digits times two give four here, since no column sum reaches 256 and nothing carries into
// a fifth.
TEST(Arithmetic, KratReleasesItsAccumulator) {
    numero a;
    fill(a, {1, 2, 3});
    numero b;
    fill(b, {4, 5});
    failing_heap::reset();
    a.krat(&b);
    EXPECT_EQ(shape_of(a), (shape{1, 256, {4, 13, 22, 15}}));  // by hand: 4, 5+8, 10+12, 15
    // What the accumulator took is given back; the receiver kept its three blocks
    // and gained one.
    EXPECT_EQ(failing_heap::allocations() - failing_heap::releases(), 2u);
}

}  // namespace
