// The console under hostile conditions, through the probe in an emulated
// terminal: Ctrl-C and every signal that ends or stops a program (a stack
// overflow and an inherited ignore of SIGCONT among them), a file size limit
// lowered mid-run, a terminal that starts with other timing settings, a job in
// the background, two copies on one terminal, and restores whose calls fail or
// find the terminal hung up.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "termtest/terminal.h"

namespace {

// Why these cases are skipped under Wine.
constexpr const char* no_posix_signals =
    "Windows has no POSIX signals, stops or background jobs, and Wine's console ends a program "
    "on a signal in its own way";

// The probe's report of single-key mode and of the line modes.
constexpr const char* key_modes = "icanon=0 echo=0 isig=1 opost=1 vmin=1 vtime=0";
constexpr const char* line_modes = "icanon=1 echo=1 isig=1 opost=1 vmin=1 vtime=0";

// The sanitizers' runtime catches the faults itself unless told not to.
const std::vector<std::string> kLeaveFaultsAlone = {
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
    "handle_abort=0:detect_leaks=0",
    "UBSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"};

termtest::Result probe(const std::vector<std::string>& args, termtest::Options options = {}) {
    options.timeout_seconds = 30;
    options.env = kLeaveFaultsAlone;
    termtest::Result result = termtest::run(PROBE_PATH, options, args);
    EXPECT_FALSE(result.timed_out) << args[0] << "\n" << result.screen();
    return result;
}

struct EndingSignal {
    std::string name;
    int signal;          // the signal that must end the probe
    std::string real;    // the probe's real event behind it, or "" to send it ...
    std::string keys{};  // ... or to type the keys that raise it
};

void PrintTo(const EndingSignal& c, std::ostream* os) {
    *os << c.name;
}

// Every catchable signal whose default action ends a program, sent by the
// test, and the ones that real events raise, raised so (signal(7)); Ctrl-C,
// which the terminal turns into SIGINT: signals stay on in single-key mode. A
// stack overflow leaves no room on the stack for a handler: the handler runs
// on a stack of its own. SIGXFSZ is not among them (ConsoleFileSizeSignal).
// Signals 32 and 33 are not either: the C library keeps them for itself.
std::vector<EndingSignal> ending_signals() {
    std::vector<EndingSignal> cases = {
        {"CtrlC", SIGINT, "", "\x03"}, {"HUP", SIGHUP, ""},
        {"INT", SIGINT, ""},           {"QUIT", SIGQUIT, ""},
        {"ILL", SIGILL, ""},           {"TRAP", SIGTRAP, ""},
        {"ABRT", SIGABRT, ""},         {"BUS", SIGBUS, ""},
        {"FPE", SIGFPE, ""},           {"USR1", SIGUSR1, ""},
        {"SEGV", SIGSEGV, ""},         {"USR2", SIGUSR2, ""},
        {"PIPE", SIGPIPE, ""},         {"ALRM", SIGALRM, ""},
        {"TERM", SIGTERM, ""},         {"STKFLT", SIGSTKFLT, ""},
        {"XCPU", SIGXCPU, ""},         {"RTMAX1", SIGRTMAX - 1, ""},
        {"VTALRM", SIGVTALRM, ""},     {"PROF", SIGPROF, ""},
        {"POLL", SIGPOLL, ""},         {"PWR", SIGPWR, ""},
        {"SYS", SIGSYS, ""},           {"RTMIN", SIGRTMIN, ""},
        {"RTMIN1", SIGRTMIN + 1, ""},  {"RTMAX", SIGRTMAX, ""},
        {"realSEGV", SIGSEGV, "segv"}, {"realBUS", SIGBUS, "bus"},
        {"realILL", SIGILL, "ill"},    {"realFPE", SIGFPE, "fpe"},
        {"realPIPE", SIGPIPE, "pipe"}, {"realSTACK", SIGSEGV, "stack"},
        {"realALRM", SIGALRM, "alrm"}, {"realVTALRM", SIGVTALRM, "vtalrm"},
        {"realPROF", SIGPROF, "prof"}, {"realXCPU", SIGXCPU, "xcpu"}};
    return cases;
}

class ConsoleEndingSignal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(ConsoleEndingSignal, ModesBackAndEndedByThatSignal) {
    if (termtest::under_wine()) GTEST_SKIP() << no_posix_signals;
    const EndingSignal& c = GetParam();
    termtest::Options options;
    options.wait_for = "ready";
    options.keys_after = c.keys;
    if (c.real.empty() && c.keys.empty()) options.signal_after = c.signal;
    const termtest::Result result =
        c.real.empty() ? probe({"wait"}, options) : probe({"real", c.real}, options);
    EXPECT_EQ(result.term_signal(), c.signal) << result.screen();
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], std::string("mode: ") + key_modes);
    EXPECT_TRUE(result.line_mode()) << "the terminal left in single-key mode";
}

INSTANTIATE_TEST_SUITE_P(Every, ConsoleEndingSignal, ::testing::ValuesIn(ending_signals()),
                         [](const auto& info) { return info.param.name; });

// Every stop: line modes while the program is stopped, single-key mode again
// once it is continued. "stop": SIGTSTP, caught; "hard-stop": SIGSTOP, which
// only SIGCONT can answer; SIGTTOU and SIGTTIN stop it as SIGTSTP does. With
// SIGCONT inherited as ignored ("-cont-ignored") the stops are handled all the
// same, and the ignore stays; after SIGSTOP the next look for a key takes
// single-key mode back (SIGTTOU and SIGTTIN take the path of SIGTSTP).
struct Stop {
    const char* mode;  // the probe's
    const char* name;  // the test's
    bool continue_ignored = false;
};

void PrintTo(const Stop& stop, std::ostream* os) {
    *os << stop.name;
}

class ConsoleStopSignal : public ::testing::TestWithParam<Stop> {};

TEST_P(ConsoleStopSignal, LineModesWhileStopped) {
    if (termtest::under_wine()) GTEST_SKIP() << no_posix_signals;
    const Stop& stop = GetParam();
    const termtest::Result result = probe({stop.mode});
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    const std::size_t end = stop.continue_ignored ? 4 : 3;
    ASSERT_GE(result.rows.size(), end + 1);
    EXPECT_EQ(result.rows[0], std::string("mode: ") + key_modes);
    EXPECT_EQ(result.rows[1], std::string("stopped: ") + line_modes);
    EXPECT_EQ(result.rows[2], std::string("continued: ") + key_modes);
    if (stop.continue_ignored) {
        EXPECT_EQ(result.rows[3], "cont: ignored");
    }
    EXPECT_EQ(result.rows[end], std::string("end: ") + line_modes);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStop, ConsoleStopSignal,
    ::testing::Values(Stop{"stop", "Tstp"}, Stop{"hard-stop", "Sigstop"}, Stop{"ttou-stop", "Ttou"},
                      Stop{"ttin-stop", "Ttin"}, Stop{"stop-cont-ignored", "TstpContIgnored", true},
                      Stop{"hard-stop-cont-ignored", "SigstopContIgnored", true}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGXFSZ is ignored from the start, so that a write past a file size limit
// fails (EFBIG) and takes the programs' error path, also when the limit is
// lowered while the program runs; a SIGXFSZ sent by hand then changes nothing.
TEST(ConsoleFileSizeSignal, LimitLoweredMidRunFailsTheWrite) {
    if (termtest::under_wine()) GTEST_SKIP() << no_posix_signals;
    const termtest::Result result = probe({"limit-lowered"});
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    ASSERT_GE(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0], std::string("mode: ") + key_modes);
    EXPECT_EQ(result.rows[2], "write: -1 EFBIG");
    EXPECT_TRUE(result.line_mode());
}

TEST(ConsoleFileSizeSignal, SentByHandChangesNothing) {
    if (termtest::under_wine()) GTEST_SKIP() << no_posix_signals;
    termtest::Options options;
    options.wait_for = "ready";
    options.signal_after = SIGXFSZ;
    options.keys_after = "x";
    const termtest::Result result = probe({"key-ends"}, options);
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    ASSERT_GE(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[2], "key after signal");
    EXPECT_TRUE(result.line_mode());
}

// Signals 32 and 33 are the C library's own (its threads use them):
// sigaction refuses them, so no program can catch them through it, and they
// stand beside SIGKILL and SIGSTOP in the manual pages. SIGRTMIN is above
// them, so that the real-time signals the console takes are all catchable.
TEST(ConsoleUncatchable, TheCLibraryKeepsSignals32And33) {
    for (const int sig : {32, 33}) {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        errno = 0;
        EXPECT_EQ(sigaction(sig, &action, nullptr), -1) << sig;
        EXPECT_EQ(errno, EINVAL) << sig;
    }
    EXPECT_GT(SIGRTMIN, 33);
}

// A terminal whose settings were not the line modes' when the program started
// gets exactly them back on every way out: VMIN and VTIME, and a line editing
// or echo that was off already. The probe is started by a shell after
// `stty SETTINGS`.
struct StartSettings {
    const char* name;
    const char* stty;  // the settings
    bool icanon, echo;
    int vmin, vtime;
};

// Those the probe reports, as "icanon=1 echo=1 isig=1 opost=1 vmin=4 vtime=2".
std::string reported(const StartSettings& s) {
    return "icanon=" + std::to_string(s.icanon) + " echo=" + std::to_string(s.echo) +
           " isig=1 opost=1 vmin=" + std::to_string(s.vmin) + " vtime=" + std::to_string(s.vtime);
}

// How the probe's run ends: exit(1), SIGTERM, or a stop and a continue.
enum class WayOut { exit_one, terminated, stopped };

struct SettingsCase {
    StartSettings start;
    WayOut way;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.start.name << "_" << static_cast<int>(c.way);
}

class ConsoleStartSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ConsoleStartSettings, GivenBackExactly) {
    if (termtest::under_wine()) GTEST_SKIP() << "stty sets the settings of a POSIX terminal";
    const SettingsCase& c = GetParam();
    termtest::Options options;
    options.timeout_seconds = 30;
    options.env = kLeaveFaultsAlone;
    const char* mode = "exit1";
    if (c.way == WayOut::terminated) {
        mode = "wait";
        options.wait_for = "ready";
        options.signal_after = SIGTERM;
    } else if (c.way == WayOut::stopped) {
        mode = "stop";
    }
    const std::string script = std::string("stty ") + c.start.stty + " && exec \"$0\" \"$1\"";
    const termtest::Result result =
        termtest::run("/bin/sh", options, {"-c", script, PROBE_PATH, mode});
    ASSERT_FALSE(result.timed_out) << result.screen();
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], std::string("mode: ") + key_modes) << result.screen();
    if (c.way == WayOut::stopped) {
        ASSERT_GE(result.rows.size(), 4u);
        EXPECT_EQ(result.rows[1], "stopped: " + reported(c.start));
        EXPECT_EQ(result.rows[3], "end: " + reported(c.start));
    }
    const struct termios& m = result.modes;
    EXPECT_EQ((m.c_lflag & ICANON) != 0, c.start.icanon);
    EXPECT_EQ((m.c_lflag & ECHO) != 0, c.start.echo);
    EXPECT_EQ(m.c_cc[VMIN], c.start.vmin);
    EXPECT_EQ(m.c_cc[VTIME], c.start.vtime);
}

// Each of the three single-key mode must change for itself: the line modes'
// VMIN and VTIME; VMIN alone, with line editing and echo already off; VTIME
// alone, with line editing off and echo on. And the edges: a VTIME of 1 (the
// least above 0) with the line modes; a VMIN of 0, all else as in single-key
// mode.
std::vector<SettingsCase> settings_cases() {
    const StartSettings starts[] = {
        {"MinAndTime", "min 4 time 2", true, true, 4, 2},
        {"MinOnly", "-icanon -echo min 4 time 0", false, false, 4, 0},
        {"TimeOnly", "-icanon min 1 time 3", false, true, 1, 3},
        {"TimeOne", "time 1", true, true, 1, 1},
        {"MinZero", "-icanon -echo min 0 time 0", false, false, 0, 0},
    };
    std::vector<SettingsCase> cases;
    for (const StartSettings& start : starts) {
        for (const WayOut way : {WayOut::exit_one, WayOut::terminated, WayOut::stopped})
            cases.push_back({start, way});
    }
    return cases;
}

std::string settings_case_name(const ::testing::TestParamInfo<SettingsCase>& info) {
    const char* ways[] = {"Exit", "Sigterm", "Stop"};
    return std::string(info.param.start.name) + ways[static_cast<int>(info.param.way)];
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, ConsoleStartSettings, ::testing::ValuesIn(settings_cases()),
                         settings_case_name);

// In the background: modes untouched, no stop, the typed line no key; in the
// foreground: single-key mode and the line waiting. Alike with SIGTTOU ignored.
class ConsoleBackground : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleBackground, NoModesNoKeyUntilBroughtToTheForeground) {
    if (termtest::under_wine()) GTEST_SKIP() << no_posix_signals;
    termtest::Options options;
    // With its line end: the terminal may send the probe's "ready" and its
    // "\r\n" apart, and the echo of a line typed in between lands before the
    // line end.
    options.wait_for = "ready\r\n";
    options.keys_after = "x\n";
    const termtest::Result result = probe({GetParam()}, options);
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    ASSERT_GE(result.rows.size(), 7u);
    EXPECT_EQ(result.rows[0], std::string("background: ") + line_modes);
    EXPECT_EQ(result.rows[1], "ready");
    EXPECT_EQ(result.rows[2], "x");  // echoed: the line modes were on
    EXPECT_EQ(result.rows[3], "key: no");
    EXPECT_EQ(result.rows[4], std::string("foreground: ") + key_modes);
    EXPECT_EQ(result.rows[5], "key: yes");
    EXPECT_EQ(result.rows[6], std::string("end: ") + line_modes);
}

INSTANTIATE_TEST_SUITE_P(Jobs, ConsoleBackground,
                         ::testing::Values("background", "background-ttou-ignored"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "Plain" : "TtouIgnored");
                         });

// The first copy ends first: it gives back the line modes it took, and the
// second, which found single-key mode on, gives back nothing.
TEST(ConsoleTwoCopies, EachUndoesOnlyWhatItChanged) {
    if (termtest::under_wine())
        GTEST_SKIP() << "the Windows probe starts no second copy on its console";
    const termtest::Result result = probe({"two-copies"});
    ASSERT_GE(result.rows.size(), 4u);
    EXPECT_EQ(result.rows[0], std::string("first: ") + key_modes);
    EXPECT_EQ(result.rows[1], std::string("second: ") + key_modes);
    EXPECT_EQ(result.rows[2], std::string("first ended: ") + line_modes);
    EXPECT_EQ(result.rows[3], std::string("end: ") + line_modes);
    EXPECT_TRUE(result.line_mode()) << "the second copy put single-key mode back";
}

// ---- Restores whose calls fail -----------------------------------------------

// The line on standard error when the modes cannot be put back.
constexpr const char* kRestoreFailed = "Chyba obnoveni rezimu terminalu";

// A call of the restore made to fail on one way out: "exit", "term"
// (SIGTERM), "stop" (SIGTSTP) or "drop" (the console dropped after a failed
// write). EINTR is tried again at once, any other error once more: a failure
// that passes leaves no trace; one that lasts leaves single-key mode, says so
// in one line and ends the run with status 1 (by SIGTERM: still that signal).
struct RestoreFault {
    std::string way;
    std::string call;    // faulty_calls' name: pgrp (tcgetpgrp), getmodes, modes (tcsetattr)
    std::string fault;   // "@1=4": EINTR once, "@1=5": EIO once, "@1+=5": EIO always
    bool lasts = false;  // the fault outlasts the try made again
};

void PrintTo(const RestoreFault& c, std::ostream* os) {
    *os << c.way << " " << c.call << c.fault;
}

std::vector<RestoreFault> restore_faults() {
    std::vector<RestoreFault> cases;
    for (const char* way : {"exit", "term", "stop", "drop"}) {
        for (const char* call : {"pgrp", "getmodes", "modes"}) {
            cases.push_back({way, call, "@1=4"});
            cases.push_back({way, call, "@1=5"});
            cases.push_back({way, call, "@1+=5", true});
        }
    }
    return cases;
}

std::string restore_fault_name(const ::testing::TestParamInfo<RestoreFault>& info) {
    const RestoreFault& c = info.param;
    const char* fault = c.lasts ? "EioAlways" : c.fault == "@1=4" ? "EintrOnce" : "EioOnce";
    return c.way + "_" + c.call + "_" + fault;
}

class ConsoleRestoreFault : public ::testing::TestWithParam<RestoreFault> {};

TEST_P(ConsoleRestoreFault, TriedAgainOrReportedWithStatus1) {
    if (termtest::under_wine()) GTEST_SKIP() << "the faulty calls are the POSIX back end's";
    const RestoreFault& c = GetParam();
    const termtest::Result result = probe({"faulty-restore", c.way, c.call + c.fault});
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], std::string("mode: ") + key_modes) << result.screen();
    const std::string text = termtest::console_text(result.output);
    const std::size_t report = text.find(std::string(kRestoreFailed) + "\n");
    if (c.lasts) {
        EXPECT_NE(report, std::string::npos) << result.screen();
        EXPECT_EQ(text.find(kRestoreFailed, report + 1), std::string::npos) << "one line only";
    } else {
        EXPECT_EQ(report, std::string::npos) << result.screen();
    }
    if (c.way == "term") {
        EXPECT_EQ(result.term_signal(), SIGTERM) << result.screen();
    } else {
        EXPECT_EQ(result.exit_code(), c.lasts ? 1 : 0) << result.screen();
    }
    if (c.way == "stop") {
        // The probe reports the modes while it is stopped; the last restore works.
        const std::string stopped = std::string("stopped: ") + (c.lasts ? key_modes : line_modes);
        EXPECT_NE(std::find(result.rows.begin(), result.rows.end(), stopped), result.rows.end())
            << result.screen();
        EXPECT_TRUE(result.line_mode());
    } else {
        EXPECT_EQ(result.line_mode(), !c.lasts) << result.screen();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, ConsoleRestoreFault, ::testing::ValuesIn(restore_faults()),
                         restore_fault_name);

// A terminal that has hung up is gone, not a failed restore: with SIGHUP
// ignored the run ends as it would have, status 0, and says nothing on
// standard error (a file here), whether the restore at exit finds the
// terminal hung up or the console was dropped before.
class ConsoleRestoreAfterHangUp : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleRestoreAfterHangUp, SilentWithStatus0) {
    if (termtest::under_wine()) GTEST_SKIP() << "Wine's console does not hang up";
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.wait_for = "ready";
    options.hang_up = true;
    const termtest::Result result = probe({GetParam()}, options);
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    EXPECT_EQ(termtest::read_file(dir.file("stderr.txt")), std::optional<std::string>(""));
}

INSTANTIATE_TEST_SUITE_P(Ways, ConsoleRestoreAfterHangUp,
                         ::testing::Values("hang-up-exit", "hang-up-drop"), [](const auto& info) {
                             return std::string(info.index == 0 ? "AtExit" : "Dropped");
                         });

}  // namespace
