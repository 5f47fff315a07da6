// The number object and its digit primitives: construction, sign, adding,
// removing, counting and trimming digits, and their effect on the cursor.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "numero/numero.h"
#include "numero/tests/failing_heap.h"
#include "numero/tests/probe.h"

namespace {

using digits = std::vector<int>;

// Having no digits is a state of its own, distinct from the single digit 0: counting gives 0, and
// cleaning does not put a zero in.
TEST(Digits, NewNumberHasNoDigitsSignPlusAndRadix256) {
    numero n;
    EXPECT_EQ(shape_of(n), (shape{1, 256, {}}));
    EXPECT_EQ(n.mist(), 0);
    n.clean();
    EXPECT_EQ(shape_of(n), (shape{1, 256, {}}));
}

// The argument handed to the constructor and the radix the number ends up with.
struct radix_case {
    std::int16_t jaky;
    int radix;
};

std::ostream& operator<<(std::ostream& os, const radix_case& c) {
    return os << "numero(" << c.jaky << ") has radix " << c.radix;
}

class Constructor : public ::testing::TestWithParam<radix_case> {};

// A radix out of range is not reported; the number is simply built in radix 256, so a caller sees
// the change only by looking at the radix.
TEST_P(Constructor, RadixOutsideTwoTo256Becomes256) {
    numero n(GetParam().jaky);
    EXPECT_EQ(shape_of(n), (shape{1, GetParam().radix, {}}));
}

// Both edges are tested from each side, 1 against 2 and 256 against 257, along with the extremes
// of the 16-bit argument.
INSTANTIATE_TEST_SUITE_P(Table, Constructor,
                         ::testing::Values(radix_case{1, 256}, radix_case{0, 256},
                                           radix_case{-5, 256}, radix_case{257, 256},
                                           radix_case{-32768, 256}, radix_case{32767, 256},
                                           radix_case{2, 2}, radix_case{10, 10},
                                           radix_case{255, 255}, radix_case{256, 256}));

// Other values are ignored, not reduced to their sign: 5 after -1 leaves -1, where taking the sign
// of the argument would have given 1.
TEST(Digits, SetsignTakesOnlyPlusOrMinusOne) {
    numero n;
    n.add(3);
    n.setsign(0);
    EXPECT_EQ(n.getsign(), 1);
    n.setsign(-1);
    n.setsign(5);
    EXPECT_EQ(n.getsign(), -1);
    n.setsign(-2);
    EXPECT_EQ(n.getsign(), -1);
    n.setsign(1);
    EXPECT_EQ(n.getsign(), 1);
}

// Flipping does not look at the value, so a zero can carry a minus until clean or another flip
// takes it away.
TEST(Digits, ChngsignOnZeroGivesAZeroWithSignMinus) {
    numero n;
    n.add(0);
    n.chngsign();
    EXPECT_EQ(shape_of(n), (shape{-1, 256, {0}}));
    n.chngsign();
    EXPECT_EQ(n.getsign(), 1);
}

// Digits at or above the radix are dropped without allocating anything.
struct digit_case {
    // Radix and digit are kept as int, so they print as numbers and are narrowed only at the
    // calls.
    int radix;
    int digit;
    bool kept;
};

std::ostream& operator<<(std::ostream& os, const digit_case& c) {
    return os << "radix " << c.radix << " digit " << c.digit << (c.kept ? " kept" : " dropped");
}

class AddDigit : public ::testing::TestWithParam<digit_case> {};

// Runs each row twice, once adding on top and once at the head, because both ways in must apply
// the same limit.
TEST_P(AddDigit, KeepsOnlyDigitsBelowTheRadix) {
    const auto [radix, digit, kept] = GetParam();
    for (bool at_head : {false, true}) {
        numero n(static_cast<std::int16_t>(radix));
        // The digit 1 is valid in every radix from 2 up, and as a neighbour it shows at which end
        // the new digit landed.
        n.add(1);
        // Remembered so that a dropped digit can be shown to leave the scratch pointer alone as
        // well as the list.
        byte* before = numero_probe::scratch(n);
        failing_heap::reset();
        if (at_head) {
            n.addl(static_cast<byte>(digit));
        } else {
            n.add(static_cast<byte>(digit));
        }
        if (kept) {
            EXPECT_EQ(failing_heap::allocations(), 2u);  // the digit block and its node
            EXPECT_EQ(*numero_probe::scratch(n), digit);
            EXPECT_EQ(numero_probe::digits(n), at_head ? (digits{digit, 1}) : (digits{1, digit}));
        } else {
            // No allocation means the digit is turned down before a block is made for it, so there
            // is nothing to give back.
            EXPECT_EQ(failing_heap::allocations(), 0u);
            EXPECT_EQ(numero_probe::scratch(n), before);
            EXPECT_EQ(numero_probe::digits(n), digits{1});
        }
    }
}

// The limit is strict: in radix 10 the digit 9 is kept and 10 dropped, in radix 255 the digit 254
// is kept and 255 dropped. In radix 256 every byte is a valid digit, so no row there is dropped.
INSTANTIATE_TEST_SUITE_P(Table, AddDigit,
                         ::testing::Values(digit_case{2, 0, true}, digit_case{2, 1, true},
                                           digit_case{2, 2, false}, digit_case{2, 255, false},
                                           digit_case{10, 9, true}, digit_case{10, 10, false},
                                           digit_case{10, 200, false}, digit_case{256, 0, true},
                                           digit_case{256, 255, true}, digit_case{255, 255, false},
                                           digit_case{255, 254, true}));

// Each add puts its digit above the earlier ones, so the final 1 stands at position 10 and is
// worth 256^10.
TEST(Digits, TenZerosAndAOneAre256ToTheTenth) {
    numero n;
    for (int i = 0; i < 10; ++i) n.add(0);
    n.add(1);
    EXPECT_EQ(n.mist(), 11);
    EXPECT_EQ(decimal_text(&n), "1208925819614629174706176");  // 2^80, by hand
}

// At the head, the new digit is the lowest and the rest move up one place: 23 * 10 + 5 = 235. On
// top, it takes the next higher place: 5 * 100 + 23 = 523.
TEST(Digits, AddlShiftsUpAndAddAppendsOnTop) {
    numero n(10);
    fill(n, {3, 2});  // 23
    n.addl(5);
    EXPECT_EQ(decimal_text(&n), "235");
    numero m(10);
    fill(m, {3, 2});
    m.add(5);
    EXPECT_EQ(decimal_text(&m), "523");
}

TEST(Digits, AddInRadixTwoBuildsTheBinaryValue) {
    numero n(2);
    fill(n, {1, 0, 1, 1});  // 1 + 4 + 8
    EXPECT_EQ(n.resert(), 13);
    n.addl(1);  // 13 * 2 + 1
    EXPECT_EQ(n.resert(), 27);
}

// The cursor and the scratch pointer after each primitive.
TEST(DigitsCursor, AddMovesANullCursorOntoTheNewDigitOnly) {
    numero n;
    vertex& l = numero_probe::list(n);
    n.add(1);  // the empty list's cursor is on the new node
    EXPECT_EQ(numero_probe::scratch(n), l.getl());
    // Reading has a side effect: get returns the current block and steps on. From the only digit
    // it steps to null, which is the state the next add needs.
    EXPECT_EQ(l.get(), l.getl());
    n.add(2);  // the cursor was null: onto the new digit
    EXPECT_EQ(*static_cast<byte*>(l.get()), 2);
    // Puts the cursor back on the head, so the third add meets a cursor that is not null and has
    // to leave it there.
    l.start();
    n.add(3);  // the cursor on the head stays there
    EXPECT_EQ(*static_cast<byte*>(l.get()), 1);
    EXPECT_EQ(*numero_probe::scratch(n), 3);
}

// The two reads depend on their order: the first returns the new head 7 and steps on, so the
// second finds the old head 1.
TEST(DigitsCursor, AddlMovesTheCursorToTheNewHead) {
    numero n;
    fill(n, {1, 2});
    vertex& l = numero_probe::list(n);
    n.addl(7);
    EXPECT_EQ(numero_probe::scratch(n), l.get());
    EXPECT_EQ(*numero_probe::scratch(n), 7);
    EXPECT_EQ(*static_cast<byte*>(l.get()), 1);
}

TEST(DigitsCursor, DelLeavesTheCursorOnTheNewTail) {
    numero n;
    fill(n, {1, 2, 3});
    vertex& l = numero_probe::list(n);
    n.del();
    EXPECT_EQ(*static_cast<byte*>(l.get()), 2);
    // The read before this one stepped past 2, so a null now proves that 2 is the last digit.
    EXPECT_EQ(l.get(), nullptr);
    n.del();
    n.del();
    EXPECT_EQ(l.get(), nullptr);
    EXPECT_EQ(n.mist(), 0);
}

// mist counts by walking the whole list, which is why it ends with both the cursor and the scratch
// pointer null.
TEST(DigitsCursor, DelallAndMistLeaveTheCursorNull) {
    numero n;
    fill(n, {1, 2, 3});
    vertex& l = numero_probe::list(n);
    EXPECT_EQ(n.mist(), 3);
    EXPECT_EQ(numero_probe::scratch(n), nullptr);
    EXPECT_EQ(l.get(), nullptr);
    // Moves the cursor back onto a digit; otherwise it would already be null and would show
    // nothing about delall.
    l.start();
    n.delall();
    EXPECT_EQ(l.get(), nullptr);
    EXPECT_EQ(l.getl(), nullptr);
}

// Once the two high zeros are gone, scratch points at the 9 that stopped the trimming, a block
// still in the list.
TEST(DigitsCursor, CleanLeavesScratchOnTheTailDigit) {
    numero n;
    fill(n, {4, 9, 0, 0});
    n.clean();
    EXPECT_EQ(numero_probe::scratch(n), numero_probe::list(n).getl());
    EXPECT_EQ(*numero_probe::scratch(n), 9);
}

TEST(Digits, DelOnOneDigitLeavesNoDigits) {
    numero n;
    n.add(5);
    n.del();
    EXPECT_EQ(shape_of(n), (shape{1, 256, {}}));
}

// Radix 7 and sign minus differ from a new number's values, so a call that reset the number would
// be noticed.
TEST(Digits, DelAndDelallOnNoDigitsChangeNothing) {
    numero n(7);
    n.setsign(-1);
    failing_heap::reset();
    n.del();
    n.delall();
    EXPECT_EQ(failing_heap::releases(), 0u);
    EXPECT_EQ(shape_of(n), (shape{-1, 7, {}}));
}

TEST(Digits, DelallReleasesEveryDigitAndKeepsSignAndRadix) {
    numero n(10);
    fill(n, {1, 2, 3, 4, 5}, -1);
    failing_heap::reset();
    n.delall();
    EXPECT_EQ(failing_heap::releases(), 10u);  // five blocks, five nodes
    EXPECT_EQ(shape_of(n), (shape{-1, 10, {}}));
}

struct clean_case {
    shape before;
    shape after;
};

std::ostream& operator<<(std::ostream& os, const clean_case& c) {
    return os << c.before << " cleans to " << c.after;
}

class Clean : public ::testing::TestWithParam<clean_case> {};

// Only zeros at the end of the list are high zeros: {0, 0, 4, 0, 0} becomes {0, 0, 4}, still 400
// in radix 10. Trimming stops at one digit, so all zeros end as a single 0 with sign plus. A
// number without digits also gets sign plus but gains no digit.
TEST_P(Clean, TrimsHighZerosAndNormalisesZero) {
    const auto& [before, after] = GetParam();
    numero n(static_cast<std::int16_t>(before.radix));
    fill(n, before.digits, before.sign);
    n.clean();
    EXPECT_EQ(shape_of(n), after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Clean,
    ::testing::Values(clean_case{{1, 256, {5, 0, 0}}, {1, 256, {5}}},
                      clean_case{{-1, 256, {0, 0, 0}}, {1, 256, {0}}},
                      clean_case{{1, 10, {0, 3}}, {1, 10, {0, 3}}},
                      clean_case{{-1, 10, {7}}, {-1, 10, {7}}},
                      clean_case{{-1, 2, {0}}, {1, 2, {0}}}, clean_case{{-1, 2, {}}, {1, 2, {}}},
                      clean_case{{-1, 2, {1, 0, 1, 0}}, {-1, 2, {1, 0, 1}}},
                      clean_case{{-1, 10, {0, 0, 4, 0, 0}}, {-1, 10, {0, 0, 4}}},
                      clean_case{{1, 256, {0, 255}}, {1, 256, {0, 255}}}));

}  // namespace
