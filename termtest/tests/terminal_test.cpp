// Tests of the terminal harness itself, with the shell as the program.
#include "termtest/terminal.h"
#include "termtest/time_scale.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace {

// The shell runs `script`, in the terminal or detached by the kind of options.
template <class Kind = termtest::Options>
termtest::Result shell(const std::string& script, Kind options = {}) {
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

// A held program stops itself after the awaited text; the signal, or the key's
// SIGINT, waits for it and ends it once it is continued, before its next line.
TEST(Terminal, HeldProgramGetsTheStopBeforeItGoesOn) {
    termtest::Options options;
    options.wait_for = "ready";
    options.held = true;
    const std::string script = "echo ready; kill -STOP $$; echo went-on";
    options.signal_after = SIGTERM;
    termtest::Result result = shell(script, options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.term_signal(), SIGTERM);
    EXPECT_EQ(result.screen().find("went-on"), std::string::npos) << result.screen();
    options.signal_after = 0;
    options.keys_after = "\x03";  // Ctrl-C: the terminal sends SIGINT
    result = shell(script, options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.term_signal(), SIGINT);
    EXPECT_EQ(result.screen().find("went-on"), std::string::npos) << result.screen();
}

TEST(Terminal, TimeoutKills) {
    termtest::Options options;
    options.timeout_seconds = 1;
    const auto start = std::chrono::steady_clock::now();
    const termtest::Result result = shell("exec sleep 30", options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, termtest::scaled(std::chrono::seconds(10)));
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

TEST(Terminal, ClosedStderr) {
    termtest::Options options;
    options.stderr_closed = true;
    const termtest::Result result = shell("echo x >&2 || echo failed", options);
    EXPECT_EQ(result.screen().find('x'), std::string::npos) << result.screen();
    EXPECT_NE(result.screen().find("failed"), std::string::npos) << result.screen();
}

// /proc/self/stat of the awk started by the shell: its process group (field 5)
// against the terminal's foreground group (field 8).
constexpr char kWhichGroup[] =
    "awk '{ print ($5 == $8 ? \"foreground\" : \"background\") }' /proc/self/stat";

TEST(Terminal, BackgroundRunIsNotInTheForegroundGroup) {
    termtest::Options options;
    EXPECT_EQ(shell(kWhichGroup, options).rows[0], "foreground");
    options.background = true;
    const termtest::Result result = shell(std::string(kWhichGroup) + "; exit 3", options);
    EXPECT_EQ(result.rows[0], "background");
    EXPECT_EQ(result.exit_code(), 3);
    EXPECT_EQ(shell("kill -TERM $$", options).exit_code(), 128 + SIGTERM);
}

// Changing the modes from the background stops the job (SIGTTOU): it is killed.
TEST(Terminal, BackgroundJobThatStopsIsKilled) {
    termtest::Options options;
    options.background = true;
    const termtest::Result result = shell("stty -echo; echo not stopped", options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code(), 125);
    EXPECT_EQ(result.rows[0], "termtest: the background job stopped");
    EXPECT_TRUE(result.line_mode()) << "the stopped job changed the modes";
}

// A write past the limit fails after writing what fits; the shell lives on.
TEST(Terminal, FileSizeLimit) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.file_size_limit = 4;
    const termtest::Result result =
        shell("printf 0123456789 > f 2>/dev/null; echo \"status $?\"", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(result.rows[0], "status 1");
    EXPECT_EQ(termtest::read_file(dir.file("f")), "0123");
}

TEST(Terminal, UnprivilegedRunIsNobody) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: runs are unprivileged anyway";
    termtest::Options options;
    options.unprivileged = true;
    const termtest::Result result = shell("id -un; id -Gn", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(result.rows[0], "nobody");
    EXPECT_EQ(result.rows[1], "nogroup");
}

// The options of a detached run have none of the terminal's: such a run
// cannot even be written.
template <class Kind>
concept AnyTerminalOption = requires(Kind options) {
    options.background;
}
|| requires(Kind options) {
    options.file_size_limit;
}
|| requires(Kind options) {
    options.unprivileged;
}
|| requires(Kind options) {
    options.keys_after;
}
|| requires(Kind options) {
    options.signal_after;
};

TEST(Terminal, TerminalOnlyOptionsAreNotThoseOfADetachedRun) {
    static_assert(AnyTerminalOption<termtest::Options>);
    static_assert(!AnyTerminalOption<termtest::DetachedOptions>);
}

TEST(Terminal, NoTerminalHasNoControllingTerminal) {
    termtest::ScratchDir dir;
    termtest::DetachedOptions options;
    options.stdout_file = dir.file("out.txt");
    const termtest::Result result =
        shell("(: </dev/tty) 2>/dev/null && echo tty || echo none; cat; echo end", options);
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(termtest::read_file(dir.file("out.txt")), "none\nend\n");  // stdin was empty
    EXPECT_EQ(result.output, "");
}

// Without stdout_file a detached run's standard output and error are kept
// apart, and a program that outlives its output is still waited for.
TEST(Terminal, NoTerminalCollectsOutputAndErrors) {
    termtest::DetachedOptions options;
    const termtest::Result result =
        shell("echo out; echo err >&2; exec >&- 2>&-; sleep 0.3; exit 4", options);
    EXPECT_EQ(result.exit_code(), 4);
    EXPECT_EQ(result.output, "out\n");
    EXPECT_EQ(result.errors, "err\n");
}

TEST(Terminal, NoTerminalTimeoutKills) {
    termtest::DetachedOptions options;
    options.timeout_seconds = 1;
    const termtest::Result result = shell("exec sleep 30", options);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.term_signal(), SIGKILL);
}

// The seams' variables come from the options alone, never from the
// environment of the tests.
TEST(Terminal, SeamVariablesComeFromTheOptionsOnly) {
    const std::string script =
        "echo \"[${NUMERO_FAIL_ALLOC-unset}] [${NUMERO_ALLOC_STATS-unset}] "
        "[${PINNED_CLOCK_SECOND-unset}] [${CONSOLE_FAULTS-unset}]\"";
    for (const char* name : termtest::kSeamVariables) setenv(name, "99", 1);
    termtest::DetachedOptions options;
    EXPECT_EQ(shell(script, options).output, "[unset] [unset] [unset] [unset]\n");
    options.fail_allocation = 17;
    options.allocation_stats = "/tmp/stats";
    options.clock_second = 7000;
    options.env = {"CONSOLE_FAULTS=write@1"};
    EXPECT_EQ(shell(script, options).output, "[17] [/tmp/stats] [7000] [write@1]\n");
    for (const char* name : termtest::kSeamVariables) unsetenv(name);
}

// A started program runs on in its folder while the test goes on, and is
// killed and reaped with the object.
TEST(Terminal, StartedProgramRunsOnUntilDestroyed) {
    termtest::ScratchDir dir;
    termtest::DetachedOptions options;
    options.workdir = dir.path();
    pid_t pid = 0;
    {
        const termtest::Started started("/bin/sh", options, {"-c", "echo up > f; exec sleep 30"});
        pid = started.pid();
        ASSERT_GT(pid, 0);
        const auto deadline =
            std::chrono::steady_clock::now() + termtest::scaled(std::chrono::seconds(5));
        while (termtest::read_file(dir.file("f")) != "up\n" &&
               std::chrono::steady_clock::now() < deadline)
            usleep(1000);
        EXPECT_EQ(termtest::read_file(dir.file("f")), "up\n");
        EXPECT_EQ(kill(pid, 0), 0) << "still running";
    }
    EXPECT_NE(kill(pid, 0), 0) << "killed and reaped";
}

TEST(Terminal, ChildRunsTheFunction) {
    const termtest::Result ended = termtest::run_child([] {
        std::printf("from the child");
        std::fprintf(stderr, "to stderr");
    });
    EXPECT_EQ(ended.exit_code(), 0);
    EXPECT_EQ(ended.output, "from the child");
    EXPECT_EQ(ended.errors, "to stderr");
    const termtest::Result exited = termtest::run_child([] {
        std::printf("buffered, flushed at exit");
        std::exit(1);
    });
    EXPECT_EQ(exited.exit_code(), 1);
    EXPECT_EQ(exited.output, "buffered, flushed at exit");
    const termtest::Result stuck = termtest::run_child([] { pause(); }, 1);
    EXPECT_TRUE(stuck.timed_out);
    EXPECT_EQ(stuck.term_signal(), SIGKILL);
}

TEST(Terminal, ScratchDirIsRemoved) {
    std::string path;
    {
        termtest::ScratchDir dir;
        path = dir.path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(termtest::read_file(dir.file("missing")), std::nullopt);
        termtest::Options options;
        options.workdir = path;
        EXPECT_EQ(shell("mkdir sub && echo hi > sub/f", options).exit_code(), 0);
        EXPECT_EQ(termtest::read_file(dir.file("sub/f")), "hi\n");
    }
    EXPECT_EQ(shell("test -e '" + path + "'").exit_code(), 1);
}

// A missing file is not an empty one; a folder is not a file.
TEST(Terminal, ReadFile) {
    termtest::ScratchDir dir;
    EXPECT_EQ(termtest::read_file(dir.file("missing")), std::nullopt);
    EXPECT_EQ(termtest::read_file(dir.path()), std::nullopt);
    EXPECT_EQ(shell("printf '' > '" + dir.file("empty") + "'").exit_code(), 0);
    EXPECT_EQ(termtest::read_file(dir.file("empty")), "");
}

struct TextCase {
    const char* name;
    std::string output;  // as the terminal sent it
    std::string text;    // as the program wrote it
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleText, DropsControlSequences) {
    EXPECT_EQ(termtest::console_text(GetParam().output), GetParam().text);
}

// The sequences by ECMA-48: CSI with parameters and intermediates, the strings
// (OSC up to BEL or ST, DCS), escapes with intermediates (character sets).
INSTANTIATE_TEST_SUITE_P(
    Sequences, ConsoleText,
    ::testing::Values(TextCase{"plain", "abc", "abc"},
                      TextCase{"line_ends", "a\r\nb\rc\n", "a\nb\rc\n"},
                      TextCase{"clear_and_home", "\x1b[H\x1b[2Jtop", "top"},
                      TextCase{"cursor_and_private_mode", "\x1b[5;10Hx\x1b[?25ly", "xy"},
                      TextCase{"title_ended_by_bel", "a\x1b]0;t\ab\x1b(Bc", "abc"},
                      TextCase{"title_ended_by_st", "a\x1b]2;title\x1b\\b", "ab"},
                      TextCase{"device_control_string", "a\x1bP1$r0m\x1b\\b", "ab"},
                      TextCase{"character_sets", "\x1b)0a\x1b(0b\x1b(Bc", "abc"},
                      TextCase{"two_byte_escapes",
                               "\x1b"
                               "7a\x1b"
                               "8b\x1b=c",
                               "abc"},
                      TextCase{"cut_short", "a\x1b[12", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Terminal, SplitLines) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(termtest::split_lines(""), Lines{});
    EXPECT_EQ(termtest::split_lines("a\r\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(termtest::split_lines("a\n\nb"), (Lines{"a", "", "b"}));
}

}  // namespace
