// End-to-end runs of skelda in a terminal of 80 x 25.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

// Runs the real program in a fresh folder and checks what a user would find afterwards: the
// screen, the cursor, the exit status and the table file. One run goes to its end on the terminal,
// one has standard output sent to a file, and one is interrupted during the search.
const char kBar[] = "|.............................|";  // 29 dots between the bars

TEST(SkeldaRun, ShowsTheFullBarAndWritesTheTable) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    termtest::Result r = termtest::run(PROGRAM_PATH, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    // Stops here on a wrong count, since the rows are indexed below.
    ASSERT_EQ(r.rows.size(), 25u);
    EXPECT_EQ(r.rows[0], "Pocitam prvocisla.");
    EXPECT_EQ(r.rows[1], kBar);
    EXPECT_EQ(r.rows[2], "Pisu prvocisla do souboru PRIME.TXT.");
    for (std::size_t row = 3; row < r.rows.size(); row++) EXPECT_EQ(r.rows[row], "") << row + 1;
    // Counted from 1: the newline after the third row's message leaves the cursor at the start of
    // row 4.
    EXPECT_EQ(r.cursor_row, 4);
    EXPECT_EQ(r.cursor_col, 1);
    EXPECT_TRUE(
        expected::same_text(termtest::read_file(dir.file("prime.txt")), expected::skelda_table()));
}

TEST(SkeldaRun, RedirectedOutputHoldsTheMessagesAndDotsOnly) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_file = dir.file("out.txt");
    termtest::Result r = termtest::run(PROGRAM_PATH, options);
    EXPECT_EQ(r.exit_code(), 0);
    // The bars are written directly to the console, so the dots follow the first message with
    // nothing between.
    EXPECT_EQ(
        termtest::read_file(options.stdout_file),
        "Pocitam prvocisla.\n" + std::string(29, '.') + "\nPisu prvocisla do souboru PRIME.TXT.\n");
    // The bars still went to the terminal.
    EXPECT_EQ(r.rows[1], "|                             |");
}

TEST(SkeldaRun, InterruptedSearchLeavesAnEmptyFile) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.wait_for = "Pocitam prvocisla.";
    options.signal_after = SIGINT;
    termtest::Result r = termtest::run(PROGRAM_PATH, options);
    // The program opens the file before it prints the awaited message and writes the table only
    // after the search, so the file exists but is empty.
    EXPECT_EQ(access(dir.file("prime.txt").c_str(), F_OK), 0);
    EXPECT_EQ(termtest::read_file(dir.file("prime.txt")), "");
    // Skipping ends the test here, after the file checks, which therefore count under Wine too.
    if (termtest::under_wine())
        GTEST_SKIP() << "Wine turns SIGINT into its own end (exit status " << r.exit_code()
                     << "), not the Windows console's Ctrl-C status";
    EXPECT_EQ(r.term_signal(), SIGINT);
}

}  // namespace
