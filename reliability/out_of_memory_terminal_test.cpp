// Allocation failures of whole runs in a real terminal, at a few points of
// each run: the out-of-memory message on the console, status 1, the terminal
// back in line mode, the output file with whole lines only.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/programs.h"
#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

struct Point {
    const char* name;
    const char* path;
    std::uint64_t k;                // the allocation that fails
    const char* file;               // the output file, or nullptr
    std::string (*correct_file)();  // what a whole run leaves in it
};

void PrintTo(const Point& point, std::ostream* os) {
    *os << point.name;
}

std::string ravelo_primes() {
    return expected::kRaveloShortPrimes;
}

// The out-of-memory message ends what the run left on the console. Under
// Wine, which redraws its console, the screen tells, where Wine's terminal
// shows the byte 0xD8 in its own way (in the C locale as "O"); elsewhere the
// text the program wrote does, and the emulator shows that byte, which is not
// UTF-8, as U+FFFD.
void expect_message_last(const termtest::Result& r) {
    const std::vector<std::string> lines = reliability::console_lines(r);
    ASSERT_FALSE(lines.empty()) << r.screen();
    if (termtest::under_wine()) {
        const std::string& last = lines.back();
        EXPECT_TRUE(last.starts_with("Chyba: Nedostatek pam") && last.ends_with("ti :)") &&
                    last.size() <= std::string("Chyba: Nedostatek pam?ti :)").size() + 3)
            << r.screen();
        return;
    }
    EXPECT_TRUE(termtest::console_text(r.output).ends_with(expected::kOutOfMemory)) << r.screen();
    EXPECT_NE(r.screen().find("Chyba: Nedostatek pam\xEF\xBF\xBDti :)"), std::string::npos)
        << r.screen();
}

class OutOfMemoryInTerminal : public ::testing::TestWithParam<Point> {};

TEST_P(OutOfMemoryInTerminal, MessageStatus1AndModesBack) {
    const Point& point = GetParam();
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.fail_allocation = point.k;
    options.timeout_seconds = 120;
    const termtest::Result r = termtest::run(point.path, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    expect_message_last(r);
    EXPECT_TRUE(r.line_mode());
    if (point.file != nullptr) {
        const std::optional<std::string> file = termtest::read_file(dir.file(point.file));
        EXPECT_TRUE(expected::whole_lines_of(file, point.correct_file())) << file.value_or("");
    }
}

// Whole runs make about 31700 (mordan), 4 million (tessik) and 140000
// (ravelo_short) allocations; the points lie at the very start (before the
// screen is cleared), early in the run and well inside it.
INSTANTIATE_TEST_SUITE_P(
    Points, OutOfMemoryInTerminal,
    ::testing::Values(
        Point{"mordan_1", MORDAN_FAILING_PATH, 1, nullptr, nullptr},
        Point{"mordan_15000", MORDAN_FAILING_PATH, 15000, nullptr, nullptr},
        Point{"tessik_1", TESSIK_FAILING_PATH, 1, "prime0.txt", expected::tessik_listing},
        Point{"tessik_300000", TESSIK_FAILING_PATH, 300000, "prime0.txt", expected::tessik_listing},
        Point{"tessik_2000000", TESSIK_FAILING_PATH, 2000000, "prime0.txt",
              expected::tessik_listing},
        Point{"ravelo_1", RAVELO_SHORT_FAILING_PATH, 1, "prime3.txt", ravelo_primes},
        Point{"ravelo_3000", RAVELO_SHORT_FAILING_PATH, 3000, "prime3.txt", ravelo_primes},
        Point{"ravelo_40000", RAVELO_SHORT_FAILING_PATH, 40000, "prime3.txt", ravelo_primes}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
