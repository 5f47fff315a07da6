// The file-writing programs where the environment lacks what they count on or
// changes under them: no null device to stand in for a closed standard output,
// a file size limit lowered while they run, and a stack too small to finish.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "reliability/programs.h"
#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

using expected::same_text;
using reliability::faulty_run;
using reliability::kRavelo;
using reliability::kRaveloFaulty;
using reliability::kSkeldaFaulty;
using reliability::kTessik;
using reliability::kTessikFaulty;
using reliability::Program;
using reliability::program_name;
using reliability::whole_lines_within;
using termtest::console_text;
using termtest::read_file;

// ---- No null device ----------------------------------------------------------

// Standard output closed and no /dev/null to stand in for it (a root without
// /dev, as a bare chroot is): the output file must not become descriptor 1, or
// standard output's text would land in it. The output is undelivered, as with
// the stand-in: the file whole, then the line on standard error and status 1.
// With standard error closed too, the file must not become descriptor 2
// either, or that line would land in it: the file whole, and status 1.
// Two ways: the program on the console's faulty calls, whose open of the null
// device fails with ENOENT (2), for any user; and the program itself in a
// mount namespace of its own, with an empty tmpfs over /dev, in a user
// namespace so that no privilege is needed (skipped where the system has
// none to give).
enum class NoNull { failed_open, empty_dev };

// The programs on the faulty calls, which end a run at once (status 124)
// should an output file be written on descriptor 0, 1 or 2: where standard
// output is flushed only after the file is closed, the file alone would not
// tell.
struct NoNullCase {
    Program program;
    NoNull way;
    bool stderr_closed;  // standard error closed too
};

std::string no_null_name(const NoNullCase& c) {
    return std::string(c.program.name) +
           (c.way == NoNull::failed_open ? "_FailedOpen" : "_EmptyDev") +
           (c.stderr_closed ? "_StderrClosed" : "");
}

void PrintTo(const NoNullCase& c, std::ostream* os) {
    *os << no_null_name(c);
}

// "/usr/bin/unshare" with these arguments, then the shell's command: `program`
// with standard output closed, and then `closed` (a redirection or "").
std::vector<std::string> empty_dev(const std::string& closed) {
    return {"--map-root-user", "--mount", "/bin/sh", "-c",
            "mount -t tmpfs -o size=4k tmpfs /dev || exit 125; exec \"$0\" >&- " + closed};
}

class NoNullDevice : public ::testing::TestWithParam<NoNullCase> {};

TEST_P(NoNullDevice, FileIsNotStandardOutput) {
    const NoNullCase& c = GetParam();
    termtest::ScratchDir dir;
    termtest::Result r;
    if (c.way == NoNull::failed_open) {
        termtest::Options options = faulty_run(dir, "null@1+=2", 60);
        options.stdout_closed = true;
        options.stderr_closed = c.stderr_closed;
        r = termtest::run(c.program.path, options);
    } else {
        termtest::Options options;
        options.workdir = dir.path();
        options.timeout_seconds = 60;
        std::vector<std::string> args = empty_dev(c.stderr_closed ? "2>&-" : "");
        args.push_back(c.program.path);
        r = termtest::run("/usr/bin/unshare", options, args);
        if (r.exit_code() == 125 || (r.exit_code() == 1 && !read_file(dir.file(c.program.file))))
            GTEST_SKIP() << "no mount namespace to be had: " << console_text(r.output);
    }
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    EXPECT_TRUE(same_text(read_file(dir.file(c.program.file)), c.program.correct_file()));
    const std::string report = "Chyba zapisu na standardni vystup\n";
    if (c.stderr_closed) {
        EXPECT_EQ(console_text(r.output).find(report), std::string::npos) << r.screen();
    } else {
        EXPECT_TRUE(console_text(r.output).ends_with(report)) << r.screen();
    }
    EXPECT_TRUE(r.line_mode());
}

std::vector<NoNullCase> no_null_cases() {
    std::vector<NoNullCase> cases;
    for (const bool stderr_closed : {false, true}) {
        for (const NoNull way : {NoNull::failed_open, NoNull::empty_dev}) {
            for (const Program& program : {kSkeldaFaulty, kTessikFaulty, kRaveloFaulty})
                cases.push_back({program, way, stderr_closed});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, NoNullDevice, ::testing::ValuesIn(no_null_cases()),
                         [](const auto& info) { return no_null_name(info.param); });

// ---- A file size limit lowered mid-run ---------------------------------------

// As `prlimit --pid PID --fsize=N:N` on the running program, just before its
// first write to the file (a fault of the console's faulty calls): the write
// past the limit takes the path of a failed write (the file cut back to its
// whole lines, the report, status 1), not a death by SIGXFSZ with a torn line.
struct Lowered {
    Program writer;
    std::size_t bytes;  // inside a line of the whole file
};

void PrintTo(const Lowered& c, std::ostream* os) {
    *os << c.writer.name;
}

class LimitLoweredMidRun : public ::testing::TestWithParam<Lowered> {};

TEST_P(LimitLoweredMidRun, FileEndsWithAWholeLine) {
    const Lowered& c = GetParam();
    termtest::ScratchDir dir;
    const std::string faults = "file@1~" + std::to_string(c.bytes);
    const termtest::Result r = termtest::run(c.writer.path, faulty_run(dir, faults, 60));
    const std::string correct = c.writer.correct_file();
    ASSERT_NE(correct[c.bytes - 1], '\n') << "the limit must fall inside a line";
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    const std::string report = std::string("Chyba zapisu do souboru ") + c.writer.file + "\n";
    EXPECT_TRUE(console_text(r.output).ends_with(report)) << r.screen();
    EXPECT_TRUE(r.line_mode());
    EXPECT_TRUE(
        same_text(read_file(dir.file(c.writer.file)), whole_lines_within(correct, c.bytes)));
}

// 1000 bytes end inside "1009\n" of skelda's table (bytes 998 ... 1002), 100
// inside "101\n" of tessik's list (98 ... 101); ravelo's only line is 26 bytes.
INSTANTIATE_TEST_SUITE_P(Writers, LimitLoweredMidRun,
                         ::testing::Values(Lowered{kSkeldaFaulty, 1000},
                                           Lowered{kTessikFaulty, 100}, Lowered{kRaveloFaulty, 10}),
                         [](const auto& info) { return std::string(info.param.writer.name); });

// ---- A stack too small -------------------------------------------------------

// `ulimit -s 16`: some runs find room enough and end as usual, the others
// overflow the stack (where depends on where the system placed it). Whichever,
// the terminal is given back in line mode: the fault's handler runs on a stack
// of its own. 20 runs of each key watcher, each bounded.
class SmallStack : public ::testing::TestWithParam<Program> {};

TEST_P(SmallStack, TerminalGivenBackWhateverTheEnd) {
    const Program& program = GetParam();
    constexpr int kRuns = 20;
    int raw = 0;
    int other_end = 0;
    for (int run = 0; run < kRuns; ++run) {
        termtest::ScratchDir dir;
        termtest::Options options;
        options.workdir = dir.path();
        options.timeout_seconds = 60;
        // The sanitizers' runtime would catch the overflow itself (and end with status 1).
        options.env = {"ASAN_OPTIONS=handle_segv=0", "UBSAN_OPTIONS=handle_segv=0"};
        const termtest::Result r =
            termtest::run("/bin/sh", options, {"-c", "ulimit -s 16 && exec \"$0\"", program.path});
        if (!r.line_mode()) ++raw;
        const bool whole = r.exit_code() == 0 &&
                           same_text(read_file(dir.file(program.file)), program.correct_file());
        if (r.timed_out || !(whole || r.term_signal() == SIGSEGV)) ++other_end;
    }
    EXPECT_EQ(raw, 0) << raw << " of " << kRuns << " runs left the terminal raw";
    EXPECT_EQ(other_end, 0) << other_end << " of " << kRuns
                            << " runs neither whole nor ended by SIGSEGV";
}

INSTANTIATE_TEST_SUITE_P(KeyWatchers, SmallStack, ::testing::Values(kTessik, kRavelo),
                         program_name);

}  // namespace
