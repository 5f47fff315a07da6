// The out-of-memory stop, for real: a child process whose k-th allocation
// fails must print the message and end with status 1, at every allocation of
// a sequence of operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "numero/heap.h"
#include "numero/numero.h"
#include "numero/tests/failing_heap.h"
#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

// Set in a child: it ends through exit() with its numbers still on the stack,
// which is no leak, and a leak check per child would take most of a second.
bool in_child = false;

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() {
    return in_child;
}
#endif

namespace {

// Runs `scenario` in a child process whose k-th allocation fails (0: none).
// A scenario that returns ends the child with status 0.
termtest::Result run_failing_at(void (*scenario)(), std::uint64_t k) {
    return termtest::run_child([&] {
        in_child = true;
        failing_heap::reset();
        failing_heap::fail_at(k);
        scenario();
    });
}

// The scenarios: short sequences of library operations, each allocating.
void insert_values() {
    numero a;
    a.insert(INT32_MIN);
    numero b(3);
    b.insert(123456);
}

void copy_numbers() {
    numero a(10);
    a.insert(-98765);
    numero b;
    b.add(1);
    b.copy(&a);
}

void plus_with_carry() {
    numero a;
    a.insert(0xFFFFFF);
    numero one;
    one.insert(1);
    a.plus(&one);
    a.minus(&one);
}

void krat_numbers() {
    numero a;
    a.insert(65535);
    numero b;
    b.insert(-65535);
    a.krat(&b);
}

void convert_radices() {
    numero a;
    a.insert(-70000);
    a.convert(10);
    a.convert(7);
}

void out_text() {
    numero a;
    a.insert(-65536);
    heap_free(a.out());
}

void deleno_modulo() {
    numero a(10);
    a.insert(1000);
    numero b(10);
    b.insert(7);
    numero c(10);
    c.copy(&a);
    a.deleno(&b);
    c.modulo(&b);
}

// Operands past the 64 digits a division pass holds in place, whose spans
// take room from the heap: 256^66 - 1 by 256^65 - 1.
void long_deleno() {
    numero a;
    for (int k = 0; k < 66; ++k) a.add(255);
    numero b;
    for (int k = 0; k < 65; ++k) b.add(255);
    a.deleno(&b);
}

void operators() {
    numero n;
    n = 70000;
    numero m;
    m = &n;
    m + &n;
    n % 3;
    n / 2;
    n * 300;
    ++n;
    --n;
    if (n == 5) std::abort();
    if (n < &m) n - &m;
}

struct scenario_case {
    const char* name;
    void (*run)();
};

std::ostream& operator<<(std::ostream& os, const scenario_case& c) {
    return os << c.name;
}

class OutOfMemory : public ::testing::TestWithParam<scenario_case> {};

TEST_P(OutOfMemory, EveryFailingAllocationEndsWithTheMessageAndStatus1) {
    const auto scenario = GetParam().run;
    failing_heap::reset();
    scenario();
    const std::uint64_t points = failing_heap::allocations();
    ASSERT_GT(points, 0u);
    std::printf("%llu allocation points\n", static_cast<unsigned long long>(points));
    for (std::uint64_t k = 1; k <= points; ++k) {
        const termtest::Result end = run_failing_at(scenario, k);
        ASSERT_FALSE(end.timed_out) << "allocation " << k;
        ASSERT_EQ(end.output, expected::kOutOfMemory) << "allocation " << k << " of " << points;
        ASSERT_EQ(end.exit_code(), 1) << "allocation " << k << ": status " << end.wait_status;
    }
    // One past the last allocation point nothing fails.
    const termtest::Result end = run_failing_at(scenario, points + 1);
    EXPECT_EQ(end.output, "");
    EXPECT_EQ(end.exit_code(), 0) << end.wait_status;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, OutOfMemory,
                         ::testing::Values(scenario_case{"insert", insert_values},
                                           scenario_case{"copy", copy_numbers},
                                           scenario_case{"plus_with_carry", plus_with_carry},
                                           scenario_case{"krat", krat_numbers},
                                           scenario_case{"convert", convert_radices},
                                           scenario_case{"out", out_text},
                                           scenario_case{"deleno_modulo", deleno_modulo},
                                           scenario_case{"long_deleno", long_deleno},
                                           scenario_case{"operators", operators}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
