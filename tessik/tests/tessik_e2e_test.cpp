// tessik end to end in a real terminal: the listing on the console and in
// "prime0.txt", the key that ends it early, the file errors and the modes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "termtest/terminal.h"

namespace {

// The path of the program under test, a macro set by the build.
const char* const program = PROGRAM_PATH;

// The lines the program wrote to the terminal.
std::vector<std::string> console_lines(const std::string& output) {
    return termtest::split_lines(termtest::console_text(output));
}

// 1 and the primes below 500 (sieve of Eratosthenes), as decimal lines.
std::vector<std::string> expected_listing() {
    std::vector<bool> composite(500, false);
    // 1 is listed although it is no prime: there is no even base below it to reject it.
    std::vector<std::string> lines{"1"};
    for (int n = 2; n < 500; ++n) {
        if (composite[n]) continue;
        lines.push_back(std::to_string(n));
        // Smaller multiples of n have a smaller prime factor and are already marked. The largest
        // square, 499 * 499 = 249001, fits an int.
        for (int m = n * n; m < 500; m += n) composite[m] = true;
    }
    return lines;
}

// An empty list and an equal list both count as prefixes, so the callers also check sizes.
bool is_prefix(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    // Must come first: it keeps whole[k] within range in the loop.
    if (part.size() > whole.size()) return false;
    for (std::size_t k = 0; k < part.size(); ++k)
        if (part[k] != whole[k]) return false;
    return true;
}

TEST(TessikRun, ListsOneAndThePrimesBelow500OnConsoleAndFile) {
    termtest::ScratchDir dir;
    termtest::Options options;
    // The program opens "prime0.txt" by its bare name, so the working directory decides where the
    // file lands, and each test gets a folder of its own.
    options.workdir = dir.path();
    const termtest::Result r = termtest::run(program, options);
    // A run that timed out has no meaningful status or listing, so the test stops here.
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.exit_code(), 0);
    const std::vector<std::string> expected = expected_listing();
    ASSERT_EQ(expected.size(), 96u);  // sieve: 1 and 95 primes
    EXPECT_EQ(termtest::split_lines(termtest::read_file(dir.file("prime0.txt"))), expected);
    EXPECT_EQ(console_lines(r.output), expected);
    EXPECT_EQ(r.rows[23], "499");  // the last line, just above the cursor's empty row
    EXPECT_TRUE(r.line_mode());
}

TEST(TessikRun, EmptiesAnExistingFile) {
    termtest::ScratchDir dir;
    {
        std::FILE* f = std::fopen(dir.file("prime0.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Much longer than the listing, which is 353 bytes with one-byte line ends (5 lines of 2,
        // 21 of 3 and 70 of 4), so a file that was not emptied would keep a tail of x.
        std::fputs(std::string(5000, 'x').c_str(), f);
        std::fclose(f);
    }
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_file = dir.file("stdout.txt");
    const termtest::Result r = termtest::run(program, options);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(termtest::split_lines(termtest::read_file(dir.file("prime0.txt"))),
              expected_listing());
    // Compared byte for byte: with the output sent to a file, no screen control may be mixed into
    // the lines.
    EXPECT_EQ(termtest::read_file(dir.file("stdout.txt")),
              termtest::read_file(dir.file("prime0.txt")));
}

TEST(TessikRun, KeyEndsTheListingEarlyAndModesComeBack) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    // 7 is the fifth line, so the key arrives after the listing has begun.
    options.wait_for = "7";
    options.keys_after = "x";
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    const std::vector<std::string> file =
        termtest::split_lines(termtest::read_file(dir.file("prime0.txt")));
    // The program looks for a key only after a number has gone to both the console and the file,
    // so a key cannot separate the two.
    EXPECT_EQ(console_lines(r.output), file);
    EXPECT_GE(file.size(), 5u);  // 1, 2, 3, 5, 7 were on screen before the key
    // Fewer than the full 96 lines shows that the key, not the end of the range, stopped the run.
    EXPECT_LT(file.size(), 96u);
    EXPECT_TRUE(is_prefix(file, expected_listing()));
    EXPECT_EQ(r.screen().find('x'), std::string::npos) << "the key is not echoed";
    EXPECT_TRUE(r.line_mode());
}

// The program only asks whether a key is waiting and does not read it, so the key is left for
// whoever reads the terminal next.
TEST(TessikRun, KeyStaysUnread) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.wait_for = "7";
    options.keys_after = "x";
    // After tessik, the shell reads one byte from the terminal without waiting.
    const std::string script =
        "\"$0\"; s=$?; stty -icanon min 0 time 5; k=$(dd bs=1 count=1 2>/dev/null); "
        "echo \"[status $s key $k]\"";
    // The program path becomes $0 of the script. The status is saved before stty overwrites it,
    // and the read gives up after half a second, so a swallowed key leaves an empty field instead
    // of a hang.
    const termtest::Result r = termtest::run("/bin/sh", options, {"-c", script, program});
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.screen().find("[status 0 key x]"), std::string::npos) << r.screen();
}

TEST(TessikRun, CtrlCKeepsTheLinesPrintedAndRestoresModes) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.wait_for = "7";
    options.signal_after = SIGINT;
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    // The process has to die of the signal itself, not exit with a status, so that its parent can
    // see the interrupt.
    EXPECT_EQ(r.term_signal(), SIGINT);
    const std::vector<std::string> console = console_lines(r.output);
    const std::vector<std::string> file =
        termtest::split_lines(termtest::read_file(dir.file("prime0.txt")));
    // The signal may fall between the console line and its file line.
    EXPECT_TRUE(is_prefix(file, console));
    // Each number is printed first and then written and flushed to the file, so the file can lack
    // at most the last line.
    EXPECT_GE(file.size() + 1, console.size());
    // Five lines were on the console when the signal was sent, and the fifth may not have reached
    // the file yet.
    EXPECT_GE(file.size(), 4u);
    EXPECT_TRUE(is_prefix(console, expected_listing()));
    EXPECT_TRUE(r.line_mode());
}

TEST(TessikRun, WithoutATerminalListsEverything) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.no_terminal = true;
    // Standard output goes to a file, since there is no terminal to capture it from.
    options.stdout_file = dir.file("stdout.txt");
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    // No key can be waiting, so the listing is never cut short.
    EXPECT_EQ(termtest::split_lines(termtest::read_file(dir.file("prime0.txt"))),
              expected_listing());
    EXPECT_EQ(termtest::read_file(dir.file("stdout.txt")),
              termtest::read_file(dir.file("prime0.txt")));
}

TEST(TessikRun, UnopenableFileEndsWithStatus1BeforeClearing) {
    termtest::ScratchDir dir;
    // A directory under the file's name cannot be opened for writing, even by a user whom
    // permissions would not stop.
    ASSERT_EQ(mkdir(dir.file("prime0.txt").c_str(), 0755), 0);
    termtest::Options options;
    options.workdir = dir.path();
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.exit_code(), 1);
    // The whole output is compared, so clearing the screen before opening the file would fail
    // here. The terminal turns the newline into a carriage return and a newline.
    EXPECT_EQ(r.output, "Chyba otevreni souboru prime0.txt: Is a directory\r\n")
        << "only the reason, no screen control";
    EXPECT_TRUE(r.line_mode());
}

TEST(TessikRun, FailingWriteIsReportedWithStatus1) {
    termtest::ScratchDir dir;
    // This device opens normally but refuses written data for lack of space. The flush after each
    // line makes that show at the first number, not when the buffer fills or the file is closed.
    ASSERT_EQ(symlink("/dev/full", dir.file("prime0.txt").c_str()), 0);
    termtest::Options options;
    options.workdir = dir.path();
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1);
    // The first line fails to reach the file: the listing stops there.
    EXPECT_EQ(console_lines(r.output),
              (std::vector<std::string>{"1", "Chyba zapisu do souboru prime0.txt"}));
    // The error path has to restore the terminal as well, since key watching had already begun.
    EXPECT_TRUE(r.line_mode());
}

}  // namespace
