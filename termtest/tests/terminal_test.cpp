// Tests of the terminal harness itself, with the shell as the program.
#include "termtest/terminal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

namespace {

termtest::Result shell(const std::string& script, termtest::Options options = {}) {
    if (options.timeout_seconds == 300) options.timeout_seconds = 30;
    return termtest::run("/bin/sh", options, {"-c", script});
}

TEST(Terminal, WindowIs80By25) {
    const termtest::Result result = shell("stty size");
    EXPECT_EQ(result.exit_code(), 0);
    ASSERT_EQ(result.rows.size(), 25u);
    EXPECT_EQ(result.rows[0], "25 80");
    EXPECT_EQ(result.cursor_row, 2);
    EXPECT_EQ(result.cursor_col, 1);
}

TEST(Terminal, CursorIsCountedFromOne) {
    const termtest::Result result = shell("printf '\\033[5;10Hx'");
    ASSERT_EQ(result.rows.size(), 25u);
    EXPECT_EQ(result.rows[4], "         x");
    EXPECT_EQ(result.cursor_row, 5);
    EXPECT_EQ(result.cursor_col, 11);
}

// A program that writes far more than the terminal buffers must not hang
// the harness, and the screen shows its last lines.
TEST(Terminal, LotsOfOutputDoesNotDeadlock) {
    const termtest::Result result = shell("seq 1 100000");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code(), 0);
    ASSERT_EQ(result.rows.size(), 25u);
    EXPECT_EQ(result.rows[23], "100000");
    EXPECT_EQ(result.rows[24], "");
    EXPECT_EQ(termtest::split_lines(result.output).size(), 100000u);
}

TEST(Terminal, KeysTypedAheadAreReadByTheProgram) {
    termtest::Options options;
    options.keys_typed_ahead = "abc\n";
    const termtest::Result result = shell("read line; echo \"got $line\"", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(result.rows[0], "abc");  // the terminal's echo
    EXPECT_EQ(result.rows[1], "got abc");
}

TEST(Terminal, KeysAfterWaitForTheText) {
    termtest::Options options;
    options.wait_for = "ready";
    options.keys_after = "k\n";
    const termtest::Result result =
        shell("sleep 0.2; echo ready; read x; echo \"got $x\"", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(result.rows[2], "got k");
}

TEST(Terminal, SignalAfterAndStatus) {
    termtest::Options options;
    options.wait_for = "ready";
    options.signal_after = SIGTERM;
    const termtest::Result result = shell("echo ready; exec sleep 20", options);
    EXPECT_FALSE(result.exited());
    EXPECT_EQ(result.exit_code(), -1);
    EXPECT_EQ(result.term_signal(), SIGTERM);
    EXPECT_EQ(shell("exit 3").exit_code(), 3);
}

TEST(Terminal, TimeoutKills) {
    termtest::Options options;
    options.timeout_seconds = 1;
    const auto start = std::chrono::steady_clock::now();
    const termtest::Result result = shell("exec sleep 30", options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.term_signal(), SIGKILL);
}

TEST(Terminal, WorkdirEnvironmentAndRedirectedStdout) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.env = {"PROBE_VALUE=seven", "TERM=vt100"};
    options.stdout_file = "out.txt";  // in the working folder
    const termtest::Result result =
        shell("pwd; echo \"$PROBE_VALUE $TERM\"; echo to-screen >&2", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(termtest::read_file(dir.file("out.txt")), dir.path() + "\nseven vt100\n");
    EXPECT_EQ(result.rows[0], "to-screen");
}

TEST(Terminal, ClosedStdout) {
    termtest::Options options;
    options.stdout_closed = true;
    const termtest::Result result = shell("echo x || echo failed >&2", options);
    EXPECT_NE(result.screen().find("failed"), std::string::npos) << result.screen();
}

TEST(Terminal, NoTerminalHasNoControllingTerminal) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.no_terminal = true;
    options.stdout_file = dir.file("out.txt");
    const termtest::Result result =
        shell("(: </dev/tty) 2>/dev/null && echo tty || echo none; cat; echo end", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(termtest::read_file(dir.file("out.txt")), "none\nend\n");  // stdin was empty
}

TEST(Terminal, ScratchDirIsRemoved) {
    std::string path;
    {
        termtest::ScratchDir dir;
        path = dir.path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(termtest::read_file(dir.file("missing")), "");
        termtest::Options options;
        options.workdir = path;
        EXPECT_EQ(shell("mkdir sub && echo hi > sub/f", options).exit_code(), 0);
        EXPECT_EQ(termtest::read_file(dir.file("sub/f")), "hi\n");
    }
    EXPECT_EQ(shell("test -e '" + path + "'").exit_code(), 1);
}

TEST(Terminal, SplitLines) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(termtest::split_lines(""), Lines{});
    EXPECT_EQ(termtest::split_lines("a\r\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(termtest::split_lines("a\n\nb"), (Lines{"a", "", "b"}));
}

}  // namespace
