// tessik end to end in a real terminal: the listing on the console and in
// "prime0.txt", the key that ends it early and the modes, as a background job,
// beside another copy and on a device. The faults every writer shares are in
// reliability/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

const char* const program = PROGRAM_PATH;

// The lines the program wrote to the terminal.
std::vector<std::string> console_lines(const std::string& output) {
    return termtest::split_lines(termtest::console_text(output));
}

// 1 and the primes below 500 (sieve), as decimal lines.
std::vector<std::string> expected_listing() {
    return termtest::split_lines(expected::tessik_listing());
}

// The lines of a file; none when there is no such file.
std::vector<std::string> file_lines(const std::string& path) {
    return termtest::split_lines(termtest::read_file(path).value_or(""));
}

bool is_prefix(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    if (part.size() > whole.size()) return false;
    for (std::size_t k = 0; k < part.size(); ++k)
        if (part[k] != whole[k]) return false;
    return true;
}

TEST(TessikRun, ListsOneAndThePrimesBelow500OnConsoleAndFile) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.exit_code(), 0);
    const std::vector<std::string> expected = expected_listing();
    ASSERT_EQ(expected.size(), 96u);  // sieve: 1 and 95 primes
    EXPECT_EQ(file_lines(dir.file("prime0.txt")), expected);
    EXPECT_EQ(console_lines(r.output), expected);
    EXPECT_EQ(r.rows[23], "499");  // the last line, just above the cursor's empty row
    EXPECT_TRUE(r.line_mode());
}

TEST(TessikRun, EmptiesAnExistingFile) {
    termtest::ScratchDir dir;
    {
        std::FILE* f = std::fopen(dir.file("prime0.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(std::string(5000, 'x').c_str(), f);
        std::fclose(f);
    }
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_file = dir.file("stdout.txt");
    const termtest::Result r = termtest::run(program, options);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(file_lines(dir.file("prime0.txt")), expected_listing());
    EXPECT_EQ(termtest::read_file(dir.file("stdout.txt")),
              termtest::read_file(dir.file("prime0.txt")));
}

// A run in `dir` that gets the key "x" once 7 is listed.
termtest::Options key_after_seven(const termtest::ScratchDir& dir) {
    termtest::Options options;
    options.workdir = dir.path();
    options.wait_for = "7";
    options.keys_after = "x";
    return options;
}

TEST(TessikRun, KeyEndsTheListingEarlyAndModesComeBack) {
    termtest::ScratchDir dir;
    const termtest::Options options = key_after_seven(dir);
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    const std::vector<std::string> file = file_lines(dir.file("prime0.txt"));
    EXPECT_GE(file.size(), 5u);  // 1, 2, 3, 5, 7 were on screen before the key
    EXPECT_LT(file.size(), 96u);
    EXPECT_TRUE(is_prefix(file, expected_listing()));
    // Wine's console takes its terminal out of line mode in its own time after
    // the start: a key typed before that is the terminal's echo.
    if (termtest::under_wine() && r.screen().find('x') != std::string::npos)
        GTEST_SKIP() << "the terminal echoed the key before Wine's console took it over";
    EXPECT_EQ(console_lines(r.output), file);
    EXPECT_EQ(r.screen().find('x'), std::string::npos) << "the key is not echoed";
    EXPECT_TRUE(r.line_mode());
}

TEST(TessikRun, KeyStaysUnread) {
    if (termtest::under_wine())
        GTEST_SKIP() << "the key is left in Wine's console, which ends with the program, and "
                        "not on the terminal for the shell";
    termtest::ScratchDir dir;
    const termtest::Options options = key_after_seven(dir);
    // After tessik, the shell reads one byte from the terminal without waiting.
    const std::string script =
        "\"$0\"; s=$?; stty -icanon min 0 time 5; k=$(dd bs=1 count=1 2>/dev/null); "
        "echo \"[status $s key $k]\"";
    const termtest::Result r = termtest::run("/bin/sh", options, {"-c", script, program});
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.screen().find("[status 0 key x]"), std::string::npos) << r.screen();
}

// `tessik &` under job control: no stop for changing modes, and the line typed
// meanwhile is not a key for it; the listing is whole.
TEST(TessikRun, AsABackgroundJobRunsToItsEnd) {
    if (termtest::under_wine())
        GTEST_SKIP() << "Windows has no background jobs: Wine's console, changing the modes "
                        "from the background, stops as any POSIX program would";
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.keys_after = "q\n";
    options.background = true;
    options.timeout_seconds = 60;
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0) << r.screen();
    EXPECT_TRUE(expected::same_text(termtest::read_file(dir.file("prime0.txt")),
                                    expected::tessik_listing()));
    EXPECT_TRUE(r.line_mode());
}

// `dash -c 'tessik >a & sleep 0.1; tessik >b & wait'`, each copy in a folder of
// its own: the terminal ends in line mode, both lists whole.
TEST(TessikRun, TwoCopiesOnOneTerminalLeaveItInLineMode) {
    if (termtest::under_wine())
        GTEST_SKIP() << "the shell starts the copies itself, from this tree, not the Windows one";
    termtest::ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("one").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("two").c_str(), 0755), 0);
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const std::string script =
        "(cd one && exec \"$0\" >a) & sleep 0.1; (cd two && exec \"$0\" >b) & wait";
    const termtest::Result r = termtest::run("/bin/sh", options, {"-c", script, program});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_TRUE(r.line_mode());
    for (const char* folder : {"one", "two"}) {
        EXPECT_TRUE(expected::same_text(termtest::read_file(dir.file(folder) + "/prime0.txt"),
                                        expected::tessik_listing()))
            << folder;
    }
}

// A device in place of the file is shared by every folder that links to it:
// a lock on it (here the test's own, shared, so that another test or session
// holding one too cannot make the test fail) refuses no one.
TEST(TessikRun, DeviceInPlaceOfTheFileIsNotLocked) {
    termtest::ScratchDir dir;
    ASSERT_EQ(symlink("/dev/null", dir.file("prime0.txt").c_str()), 0);
    const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_SH), 0);  // waits out any exclusive lock of another run
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const termtest::Result r = termtest::run(program, options);
    close(held);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0) << r.screen();
    EXPECT_EQ(console_lines(r.output), expected_listing());
}

}  // namespace
