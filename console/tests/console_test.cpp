// Tests of the console layer in an emulated terminal, through the probe program.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>

#include "termtest/terminal.h"

namespace {

// The probe in `mode`, in the terminal or detached by the kind of options.
template <class Kind = termtest::Options>
termtest::Result probe(const std::string& mode, Kind options = {}) {
    if (options.timeout_seconds == 300) options.timeout_seconds = 30;
    termtest::Result result = termtest::run(PROBE_PATH, options, {mode});
    EXPECT_FALSE(result.timed_out) << mode << "\n" << result.screen();
    return result;
}

// Key mode as the probe reports it: no line editing, no echo, signals and
// output processing kept, one byte at a time. Under Wine the probe reports the
// Windows console's input modes: Ctrl-C stays a signal there (processed input).
const std::string key_mode = termtest::under_wine()
                                 ? "mode: line=0 echo=0 processed=1"
                                 : "mode: icanon=0 echo=0 isig=1 opost=1 vmin=1 vtime=0";
const std::string line_modes_back = termtest::under_wine()
                                        ? "after: line=1 echo=1 processed=1"
                                        : "after: icanon=1 echo=1 isig=1 opost=1 vmin=1 vtime=0";

// Why a case of POSIX signals and job control is skipped under Wine.
constexpr const char* no_posix_signals =
    "Wine turns a POSIX signal into its own end (exit status 0), not the Windows console's "
    "Ctrl-C status, and Windows has neither signal dispositions nor job control";

TEST(ConsoleKeys, KeyIsSeenNotEchoedAndLeftForTheShell) {
    termtest::Options options;
    options.wait_for = "ready";
    options.keys_after = "q";
    const termtest::Result result = probe("keys", options);
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    if (termtest::under_wine() && result.screen().find("qkey") != std::string::npos)
        GTEST_SKIP() << "the terminal echoed the key before Wine's console took it over";
    EXPECT_EQ(result.screen(), key_mode + "\nready\nkey waiting, still\n" + line_modes_back +
                                   "\nleft: 71" + std::string(20, '\n'));  // 0x71 = 'q'
    EXPECT_TRUE(result.line_mode());
}

TEST(ConsoleKeys, KeyTypedAheadSurvivesTheSwitchOfModes) {
    termtest::Options options;
    options.keys_typed_ahead = "k";
    if (termtest::under_wine())
        GTEST_SKIP() << "Wine's console reads the keys typed on its terminal before the program "
                        "started only some time after the program's first look (the key is "
                        "there at exit)";
    const termtest::Result result = probe("first-poll", options);
    EXPECT_EQ(result.exit_code(), 0);
    // The terminal echoed "k" while it was still in line mode, before the program ran.
    ASSERT_GE(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0], "kkey: yes") << result.screen();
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
    if (termtest::under_wine()) GTEST_SKIP() << no_posix_signals;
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

// "screen": control sequences; "screen-console-calls": the Windows console's
// own calls, which only the Windows probe has.
class ConsoleScreenDrawn : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleScreenDrawn, ClearCursorAndDirectTextLandWhereAsked) {
    if (GetParam() != std::string("screen") && !termtest::under_wine())
        GTEST_SKIP() << "the console's own calls are the Windows console's";
    const termtest::Result result = probe(GetParam());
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

INSTANTIATE_TEST_SUITE_P(BothWays, ConsoleScreenDrawn,
                         ::testing::Values("screen", "screen-console-calls"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Sequences" : "ConsoleCalls");
                         });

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
    if (termtest::under_wine()) GTEST_SKIP() << "TERM means nothing to a Windows console";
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
    // Wine's console takes its terminal out of line mode in its own time after
    // the start: a key typed before that is the terminal's echo.
    if (termtest::under_wine() && result.rows[0] == ".xkey")
        GTEST_SKIP() << "the terminal echoed the key before Wine's console took it over";
    EXPECT_EQ(result.rows[0], ".key");
}

TEST(ConsoleBuffering, FileOutputIsFullyBuffered) {
    if (termtest::under_wine())
        GTEST_SKIP() << "Wine's C library writes each printf out at once, even into a fully "
                        "buffered stream (an fputs stays in the buffer)";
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
    termtest::DetachedOptions options;
    options.stdout_file = dir.file("out.txt");
    options.timeout_seconds = 10;
    const termtest::Result result = probe("detached", options);
    EXPECT_EQ(result.exit_code(), 0);
    // stdin is /dev/null, which always polls readable: no key may come from it.
    EXPECT_EQ(termtest::read_file(options.stdout_file), "out\ndirect\nkey: no\n");
}

}  // namespace
