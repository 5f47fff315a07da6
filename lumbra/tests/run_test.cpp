// End-to-end runs of lumbra in a terminal of 80 x 25.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

TEST(LumbraRun, EndsWith9973OnTheLastLine) {
    termtest::Result r = termtest::run(PROGRAM_PATH);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    ASSERT_EQ(r.rows.size(), 25u);
    // The screen has scrolled: the last 24 primes, then the empty line the
    // last line end opened.
    std::vector<std::string> lines = termtest::split_lines(expected::lumbra_output());
    ASSERT_GE(lines.size(), 24u);
    for (std::size_t row = 0; row < 24; row++) {
        std::string line = lines[lines.size() - 24 + row];
        EXPECT_EQ(r.rows[row], line.substr(0, line.size() - 1)) << row + 1;  // blanks cut
    }
    EXPECT_EQ(r.rows[23], "9973");
    EXPECT_EQ(r.rows[24], "");
    EXPECT_EQ(r.cursor_row, 25);
    EXPECT_EQ(r.cursor_col, 1);
    // The trailing space, which the screen rows do not keep.
    if (termtest::under_wine())
        GTEST_SKIP() << "Wine's console drops trailing blanks from the byte stream";
    const std::string text = termtest::console_text(r.output);
    EXPECT_TRUE(text.ends_with("\n9973 \n"))
        << text.substr(text.size() > 40 ? text.size() - 40 : 0);
}

TEST(LumbraRun, PrintsExactlyThePrimesFrom101To9973) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.stdout_file = dir.file("out.txt");
    termtest::Result r = termtest::run(PROGRAM_PATH, options);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(termtest::read_file(options.stdout_file), expected::lumbra_output());
}

}  // namespace
