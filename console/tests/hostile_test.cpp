// The console under hostile conditions, through the probe in an emulated
// terminal: every signal that ends or stops a program, a job in the
// background, and two copies on one terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "termtest/terminal.h"

namespace {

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
    int signal;        // the signal that must end the probe
    std::string real;  // the probe's real event behind it, or "" to send it
};

void PrintTo(const EndingSignal& c, std::ostream* os) {
    *os << c.name;
}

// Every catchable signal whose default action ends a program, sent by the
// test, and the ones that real events raise, raised so (signal(7)).
std::vector<EndingSignal> ending_signals() {
    std::vector<EndingSignal> cases = {{"HUP", SIGHUP, ""},
                                       {"INT", SIGINT, ""},
                                       {"QUIT", SIGQUIT, ""},
                                       {"ILL", SIGILL, ""},
                                       {"TRAP", SIGTRAP, ""},
                                       {"ABRT", SIGABRT, ""},
                                       {"BUS", SIGBUS, ""},
                                       {"FPE", SIGFPE, ""},
                                       {"USR1", SIGUSR1, ""},
                                       {"SEGV", SIGSEGV, ""},
                                       {"USR2", SIGUSR2, ""},
                                       {"PIPE", SIGPIPE, ""},
                                       {"ALRM", SIGALRM, ""},
                                       {"TERM", SIGTERM, ""},
                                       {"STKFLT", SIGSTKFLT, ""},
                                       {"XCPU", SIGXCPU, ""},
                                       {"XFSZ", SIGXFSZ, ""},
                                       {"VTALRM", SIGVTALRM, ""},
                                       {"PROF", SIGPROF, ""},
                                       {"POLL", SIGPOLL, ""},
                                       {"PWR", SIGPWR, ""},
                                       {"SYS", SIGSYS, ""},
                                       {"RTMIN", SIGRTMIN, ""},
                                       {"RTMIN1", SIGRTMIN + 1, ""},
                                       {"RTMAX", SIGRTMAX, ""},
                                       {"realSEGV", SIGSEGV, "segv"},
                                       {"realBUS", SIGBUS, "bus"},
                                       {"realILL", SIGILL, "ill"},
                                       {"realFPE", SIGFPE, "fpe"},
                                       {"realPIPE", SIGPIPE, "pipe"},
                                       {"realXFSZ", SIGXFSZ, "xfsz"},
                                       {"realALRM", SIGALRM, "alrm"},
                                       {"realVTALRM", SIGVTALRM, "vtalrm"},
                                       {"realPROF", SIGPROF, "prof"},
                                       {"realXCPU", SIGXCPU, "xcpu"}};
    return cases;
}

class ConsoleEndingSignal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(ConsoleEndingSignal, ModesBackAndEndedByThatSignal) {
    const EndingSignal& c = GetParam();
    termtest::Options options;
    options.wait_for = "ready";
    if (c.real.empty()) options.signal_after = c.signal;
    const termtest::Result result =
        c.real.empty() ? probe({"wait"}, options) : probe({"real", c.real}, options);
    EXPECT_EQ(result.term_signal(), c.signal) << result.screen();
    ASSERT_GE(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], std::string("mode: ") + key_modes);
    EXPECT_TRUE(result.line_mode()) << "the terminal left in single-key mode";
}

INSTANTIATE_TEST_SUITE_P(Every, ConsoleEndingSignal, ::testing::ValuesIn(ending_signals()),
                         [](const auto& info) { return info.param.name; });

// SIGTTOU and SIGTTIN stop a program as SIGTSTP does: line modes while it is
// stopped, single-key mode again once it is continued.
class ConsoleStopSignal : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleStopSignal, LineModesWhileStopped) {
    const termtest::Result result = probe({GetParam()});
    EXPECT_EQ(result.exit_code(), 0) << result.screen();
    ASSERT_GE(result.rows.size(), 4u);
    EXPECT_EQ(result.rows[0], std::string("mode: ") + key_modes);
    EXPECT_EQ(result.rows[1], std::string("stopped: ") + line_modes);
    EXPECT_EQ(result.rows[2], std::string("continued: ") + key_modes);
    EXPECT_EQ(result.rows[3], std::string("end: ") + line_modes);
}

INSTANTIATE_TEST_SUITE_P(TtyStops, ConsoleStopSignal, ::testing::Values("ttou-stop", "ttin-stop"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "Ttou" : "Ttin");
                         });

// In the background: modes untouched, no stop, the typed line no key; in the
// foreground: single-key mode and the line waiting. Alike with SIGTTOU ignored.
class ConsoleBackground : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleBackground, NoModesNoKeyUntilBroughtToTheForeground) {
    termtest::Options options;
    options.wait_for = "ready";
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
    const termtest::Result result = probe({"two-copies"});
    ASSERT_GE(result.rows.size(), 4u);
    EXPECT_EQ(result.rows[0], std::string("first: ") + key_modes);
    EXPECT_EQ(result.rows[1], std::string("second: ") + key_modes);
    EXPECT_EQ(result.rows[2], std::string("first ended: ") + line_modes);
    EXPECT_EQ(result.rows[3], std::string("end: ") + line_modes);
    EXPECT_TRUE(result.line_mode()) << "the second copy put single-key mode back";
}

}  // namespace
