// Tests of the console layer: the generator's arithmetic, and the console
// itself in an emulated terminal through the probe program.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "console/console.h"
#include "termtest/random_seed.h"
#include "termtest/terminal.h"

namespace {

// ---- The generator ----------------------------------------------------------

struct RandomCase {
    std::int32_t r;
    std::int16_t n;
    std::int16_t expected;  // (r * n) / 32768 truncated toward zero, by hand
};

std::ostream& operator<<(std::ostream& out, const RandomCase& c) {
    return out << "r=" << c.r << " n=" << c.n;
}

// A seed whose first generator value (rand's low 15 bits) is `r`: found by
// trying the seeds in turn, about 32768 of them for each value.
unsigned seed_giving(std::int32_t r) {
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if ((std::rand() & 0x7FFF) == r) return seed;
    }
}

class GeneratorValue : public ::testing::TestWithParam<RandomCase> {};

TEST_P(GeneratorValue, IsScaledToN) {
    const RandomCase c = GetParam();
    std::srand(seed_giving(c.r));
    EXPECT_EQ(console::random(c.n), c.expected) << "r=" << c.r << " n=" << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, GeneratorValue,
    ::testing::Values(RandomCase{0, 9900, 0}, RandomCase{1, 9900, 0},
                      RandomCase{16384, 9900, 4950},  // 9900 / 2
                      RandomCase{32767, 9900, 9899},  // 324393300 / 32768 = 9899.69
                      RandomCase{16384, 4467, 2233},  // 2233.5
                      RandomCase{32767, 4467, 4466},  // 146370189 / 32768 = 4466.86
                      RandomCase{32767, 1, 0}, RandomCase{0, -5, 0},
                      RandomCase{1, -5, 0},             // -0.0002 truncates to 0, not -1
                      RandomCase{16384, -5, -2},        // -2.5 truncates toward zero
                      RandomCase{32767, -5, -4},        // -163835 / 32768 = -4.9998
                      RandomCase{32767, 32767, 32766},  // 1073676289 / 32768 = 32766.00003
                      RandomCase{32767, -32768, -32767}, RandomCase{16384, 0, 0}),
    [](const auto& info) {
        const RandomCase& c = info.param;
        return "r" + std::to_string(c.r) + "_n" + (c.n < 0 ? "minus" : "") +
               std::to_string(c.n < 0 ? -c.n : c.n);
    });

TEST(Random, StaysBelowN) {
    std::srand(announced_seed());
    for (const std::int16_t n : {1, 2, 7, 4467, 9900, 32767}) {
        bool saw_top = false;
        for (int i = 0; i < 20000; ++i) {
            const std::int16_t v = console::random(n);
            ASSERT_GE(v, 0) << "n=" << n;
            ASSERT_LT(v, n) << "n=" << n;
            saw_top = saw_top || v == n - 1;
        }
        if (n <= 7) {
            EXPECT_TRUE(saw_top) << "n=" << n << " never gave n - 1";
        }
    }
}

// The seed is the calendar second: two seedings within one second give the
// same values.
TEST(Random, SameSecondSameValues) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        console::randomize();
        const std::int16_t first = console::random(9900);
        console::randomize();
        const std::int16_t second = console::random(9900);
        if (std::time(nullptr) != before) continue;  // the second changed: try again
        EXPECT_EQ(first, second);
        std::srand(static_cast<unsigned>(before & 0xFFFF));  // the seed is the low 16 bits
        EXPECT_EQ(console::random(9900), first);
        return;
    }
    GTEST_FAIL() << "the clock changed second on every attempt";
}

// ---- The console in a terminal ----------------------------------------------

termtest::Result probe(const std::string& mode, termtest::Options options = {}) {
    if (options.timeout_seconds == 300) options.timeout_seconds = 30;
    termtest::Result result = termtest::run(PROBE_PATH, options, {mode});
    EXPECT_FALSE(result.timed_out) << mode << "\n" << result.screen();
    return result;
}

// Key mode as the probe reports it: no line editing, no echo, signals and
// output processing kept, one byte at a time.
constexpr const char* key_mode = "mode: icanon=0 echo=0 isig=1 opost=1 vmin=1 vtime=0";
constexpr const char* line_modes_back = "after: icanon=1 echo=1 isig=1 opost=1 vmin=1 vtime=0";

TEST(ConsoleKeys, KeyIsSeenNotEchoedAndLeftForTheShell) {
    termtest::Options options;
    options.wait_for = "ready";
    options.keys_after = "q";
    const termtest::Result result = probe("keys", options);
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    EXPECT_EQ(result.screen(), std::string(key_mode) + "\nready\nkey waiting, still\n" +
                                   line_modes_back + "\nleft: 71" +
                                   std::string(20, '\n'));  // 0x71 = 'q'
    EXPECT_TRUE(result.line_mode());
}

TEST(ConsoleKeys, KeyTypedAheadSurvivesTheSwitchOfModes) {
    termtest::Options options;
    options.keys_typed_ahead = "k";
    const termtest::Result result = probe("first-poll", options);
    EXPECT_EQ(result.exit_code(), 0);
    // The terminal echoed "k" while it was still in line mode, before the program ran.
    ASSERT_GE(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0], "kkey: yes");
    EXPECT_EQ(result.rows[1], line_modes_back);
    EXPECT_EQ(result.rows[2], "left: 6b");  // 0x6b = 'k'
}

TEST(ConsoleKeys, NoKeyMeansNo) {
    const termtest::Result result = probe("first-poll");
    EXPECT_EQ(result.exit_code(), 0);
    ASSERT_GE(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0], "key: no");
    EXPECT_EQ(result.rows[1], line_modes_back);
    EXPECT_EQ(result.rows[2], "left:");
}

TEST(ConsoleKeys, ModesBackAfterExitOne) {
    const termtest::Result result = probe("exit1");
    EXPECT_EQ(result.exit_code(), 1);
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], key_mode);
    EXPECT_TRUE(result.line_mode());
}

TEST(ConsoleKeys, InheritedIgnoreIsRespected) {
    termtest::Options options;
    options.wait_for = "ready";
    options.signal_after = SIGINT;
    options.keys_after = "x";
    const termtest::Result result = probe("ignored-interrupt", options);
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    ASSERT_GE(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[1], "key after interrupt");
    EXPECT_TRUE(result.line_mode());
}

TEST(ConsoleScreen, ClearCursorAndDirectTextLandWhereAsked) {
    const termtest::Result result = probe("screen");
    EXPECT_EQ(result.exit_code(), 0);
    ASSERT_EQ(result.rows.size(), 25u);
    EXPECT_EQ(result.rows[0], "top");  // the text before the clear is gone
    EXPECT_EQ(result.rows[1], "|..." + std::string(26, ' ') + "|");  // bars at columns 1 and 31
    EXPECT_EQ(result.rows[2], "");
    EXPECT_EQ(result.rows[4], std::string(9, ' ') + "direct");  // from column 10
    EXPECT_EQ(result.cursor_row, 5);
    EXPECT_EQ(result.cursor_col, 16);
    EXPECT_EQ(result.output.find("\x1b[3J"), std::string::npos);  // the scrollback stays
}

TEST(ConsoleScreen, RedirectedOutputGetsNoControlSequence) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.stdout_file = dir.file("out.txt");
    const termtest::Result result = probe("screen", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(termtest::read_file(options.stdout_file), "junk before the clear\ntop...");
    ASSERT_EQ(result.rows.size(), 25u);
    EXPECT_EQ(result.rows[0], "");
    EXPECT_EQ(result.rows[1], "|" + std::string(29, ' ') + "|");
    EXPECT_EQ(result.rows[4], std::string(9, ' ') + "direct");
}

TEST(ConsoleScreen, DumbTerminalGetsTextOnly) {
    termtest::Options options;
    options.env = {"TERM=dumb"};
    const termtest::Result result = probe("screen", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
    EXPECT_EQ(result.output, "junk before the clear\r\ntop||...direct");
}

TEST(ConsoleScreen, DirectTextFollowsBufferedOutput) {
    const termtest::Result result = probe("interleave");
    EXPECT_EQ(result.exit_code(), 0);
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], "ABC");
}

TEST(ConsoleBuffering, DotOnTheTerminalShowsAtOnce) {
    termtest::Options options;
    options.wait_for = ".";
    options.keys_after = "x";
    const termtest::Result result = probe("dot", options);
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], ".key");
}

TEST(ConsoleBuffering, FileOutputIsFullyBuffered) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.stdout_file = dir.file("out.txt");
    const termtest::Result result = probe("file-buffer", options);
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], "file size 0");  // the line was still in the buffer
    EXPECT_EQ(termtest::read_file(options.stdout_file), "line\n");
}

TEST(ConsoleDetached, NothingBlocksNoKeyDirectTextToStdout) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.no_terminal = true;
    options.stdout_file = dir.file("out.txt");
    options.timeout_seconds = 10;
    const termtest::Result result = probe("detached", options);
    EXPECT_EQ(result.exit_code(), 0);
    // stdin is /dev/null, which always polls readable: no key may come from it.
    EXPECT_EQ(termtest::read_file(options.stdout_file), "out\ndirect\nkey: no\n");
}

}  // namespace
