// Faults around whole programs, in a real terminal: an output file that cannot
// be written, flushed or closed, standard output closed, full or past a file
// size limit, a terminal that fails, Ctrl-C and SIGTERM in the middle of a
// run, and no controlling terminal at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/programs.h"
#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

using expected::same_text;
using reliability::console_lines;
using reliability::faulty_run;
using reliability::kLumbra;
using reliability::kMordan;
using reliability::kQuenby;
using reliability::kRavelo;
using reliability::kRaveloFaulty;
using reliability::kRaveloFull;
using reliability::kSkelda;
using reliability::kSkeldaFaulty;
using reliability::kTessik;
using reliability::kTessikFaulty;
using reliability::Program;
using reliability::program_name;
using termtest::console_text;
using termtest::read_file;

// Writes `text` to the file `path`; false when it cannot.
bool write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    const bool written = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && written;
}

// Runs `program` in `dir` as the user nobody, for whom file permissions count.
termtest::Result run_unprivileged(const Program& program, const termtest::ScratchDir& dir) {
    termtest::Options options;
    options.workdir = dir.path();
    options.unprivileged = true;
    return termtest::run(program.path, options);
}

// An output file that cannot be opened ends the program at once with status 1,
// before it prints anything or clears the screen; standard error (the terminal)
// gets one line with the file and the system's `reason`. Under Wine, which
// redraws that line, the screen tells.
void expect_ended_at_once(const termtest::Result& r, const Program& writer, const char* reason) {
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    const std::string line = std::string("Chyba otevreni souboru ") + writer.file + ": " + reason;
    if (termtest::under_wine()) {
        EXPECT_EQ(r.screen(), line + std::string(24, '\n'))
            << "nothing else printed, the screen not cleared";
    } else {
        EXPECT_EQ(r.output, line + "\r\n") << "nothing else printed, the screen not cleared";
    }
    EXPECT_TRUE(r.line_mode());
}

// The output files' faults that need no other user: also run under Wine.
class OutputFileFault : public ::testing::TestWithParam<Program> {};

// The reason in the system's words: Windows' under Wine.
TEST_P(OutputFileFault, DirectoryInItsPlace) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file(writer.file).c_str(), 0755), 0);
    termtest::Options options;
    options.workdir = dir.path();
    expect_ended_at_once(termtest::run(writer.path, options), writer,
                         termtest::under_wine() ? "Access denied" : "Is a directory");
}

// A write that fails is reported on standard error (here the terminal) right
// after the console line of what failed to be written, as the last line, with
// status 1 and the terminal back in line mode.
TEST_P(OutputFileFault, FullDeviceIsReportedWithStatus1) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.file(writer.file).c_str()), 0);
    termtest::Options options;
    options.workdir = dir.path();
    const termtest::Result r = termtest::run(writer.path, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    const std::vector<std::string> lines = console_lines(r);
    ASSERT_GE(lines.size(), 2u) << r.screen();
    EXPECT_EQ(lines[lines.size() - 2], writer.last_line);
    EXPECT_EQ(lines.back(), std::string("Chyba zapisu do souboru ") + writer.file);
    EXPECT_TRUE(r.line_mode());
}

INSTANTIATE_TEST_SUITE_P(Writers, OutputFileFault, ::testing::Values(kSkelda, kTessik, kRavelo),
                         program_name);

// The emptying of the locked file fails (the console's faulty calls; 5 is EIO
// on POSIX, ERROR_ACCESS_DENIED on Windows): the program ends at once as when
// the file cannot be opened, and an existing file is left as it was.
class EmptyingFault : public ::testing::TestWithParam<Program> {};

TEST_P(EmptyingFault, EndsAtOnceLeavingTheFileAsItWas) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    ASSERT_TRUE(write_file(dir.file(writer.file), termtest::under_wine() ? "7\r\n" : "7\n"));
    expect_ended_at_once(termtest::run(writer.path, faulty_run(dir, "empty@1=5", 60)), writer,
                         termtest::under_wine() ? "Access denied" : "Input/output error");
    EXPECT_EQ(read_file(dir.file(writer.file)), "7\n") << "not emptied";
}

INSTANTIATE_TEST_SUITE_P(Writers, EmptyingFault,
                         ::testing::Values(kSkeldaFaulty, kTessikFaulty, kRaveloFaulty),
                         program_name);

// The faults that file permissions make, for the user nobody: native only, as
// Wine's prefix belongs to the user who made it.
class UnprivilegedFileFault : public ::testing::TestWithParam<Program> {};

// The unprivileged runs work at all: in a folder open to all the file is written.
TEST_P(UnprivilegedFileFault, RunInAWritableFolderWritesTheFile) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const termtest::Result r = run_unprivileged(writer, dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0) << r.screen();
    EXPECT_TRUE(same_text(read_file(dir.file(writer.file)), writer.correct_file()));
}

TEST_P(UnprivilegedFileFault, ReadOnlyFileIsLeftAsItWas) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    ASSERT_TRUE(write_file(dir.file(writer.file), "7\n"));
    ASSERT_EQ(chmod(dir.file(writer.file).c_str(), 0444), 0);
    expect_ended_at_once(run_unprivileged(writer, dir), writer, "Permission denied");
    EXPECT_EQ(read_file(dir.file(writer.file)), "7\n") << "not emptied";
}

TEST_P(UnprivilegedFileFault, ReadOnlyFolderGetsNoFile) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    expect_ended_at_once(run_unprivileged(writer, dir), writer, "Permission denied");
    EXPECT_NE(access(dir.file(writer.file).c_str(), F_OK), 0);
}

// Memory that runs out while the output file is being opened: `ulimit -v`
// stepped by 8 KiB from where the program cannot even load to where it runs
// through. In the limits where the open fails (no memory for the file's
// stream), the run ends with that report and status 1, and an existing file is
// left as it was. Native only, and not in the sanitizer tree, whose runtime
// needs far more address space than these limits.
class OutOfMemoryAtOpen : public ::testing::TestWithParam<Program> {};

TEST_P(OutOfMemoryAtOpen, ExistingFileLeftAsItWas) {
    if (termtest::under_wine()) GTEST_SKIP() << "ulimit -v is a POSIX shell's";
    if (SUITE_SANITIZED) GTEST_SKIP() << "the sanitizers' runtime needs more address space";
    const Program& writer = GetParam();
    const std::string refused = std::string("Chyba otevreni souboru ") + writer.file + ": ";
    int refusals = 0;
    for (int kib = 4096; kib <= 65536; kib += 8) {
        termtest::ScratchDir dir;
        ASSERT_TRUE(write_file(dir.file(writer.file), "7\n"));
        termtest::DetachedOptions options;
        options.workdir = dir.path();
        options.timeout_seconds = 60;
        const termtest::Result r = termtest::run(
            "/bin/sh", options,
            {"-c", "ulimit -v " + std::to_string(kib) + "; exec \"$0\"", writer.path});
        ASSERT_FALSE(r.timed_out);
        if (r.exit_code() == 0) break;  // enough memory from here on
        if (r.errors.starts_with(refused)) {
            ++refusals;
            EXPECT_EQ(r.exit_code(), 1) << kib << " KiB";
            EXPECT_EQ(read_file(dir.file(writer.file)), "7\n") << kib << " KiB: not left as it was";
        }
    }
    EXPECT_GT(refusals, 0) << "no limit made the open fail";
}

// tessik and ravelo: skelda, whose table is static, loads and runs through at
// one and the same limit.
INSTANTIATE_TEST_SUITE_P(Writers, OutOfMemoryAtOpen, ::testing::Values(kTessik, kRavelo),
                         program_name);

// The last steps of a file, made to fail through the console's faulty calls:
// its close (EIO, as from a network file system or a failing disk, when the
// data are lost), or skelda's last write, which the final flush makes, and
// the cut back after it. Each is a failed write of the file: its message (and
// one more when the cut fails too), then status 1.
struct LastStep {
    const char* name;
    Program writer;
    const char* faults;                    // CONSOLE_FAULTS; 5 is EIO
    std::vector<std::string> report;       // the lines that end the console text
    std::size_t kept = std::string::npos;  // the file: the first bytes of the whole file
                                           // (npos: all of it), ...
    bool cut = true;                       // ... cut back to its whole lines
};

void PrintTo(const LastStep& step, std::ostream* os) {
    *os << step.name;
}

class LastStepFault : public ::testing::TestWithParam<LastStep> {};

TEST_P(LastStepFault, ReportedWithStatus1) {
    const LastStep& step = GetParam();
    termtest::ScratchDir dir;
    const termtest::Result r = termtest::run(step.writer.path, faulty_run(dir, step.faults, 60));
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    const std::vector<std::string> lines = console_lines(r);
    ASSERT_GE(lines.size(), step.report.size()) << r.screen();
    EXPECT_EQ(std::vector<std::string>(lines.end() - step.report.size(), lines.end()), step.report)
        << r.screen();
    EXPECT_TRUE(r.line_mode());
    const std::string correct = step.writer.correct_file();
    std::string kept = correct.substr(0, step.kept);
    if (step.cut) kept.erase(kept.rfind('\n') + 1);
    EXPECT_TRUE(same_text(read_file(dir.file(step.writer.file)), kept));
}

const char kSkeldaReport[] = "Chyba zapisu do souboru prime.txt";

// skelda's table is 93982 bytes, written through the stream's buffer of BUFSIZ
// (8192) bytes: 11 writes of a full buffer, then the final flush's of 3870,
// the 12th; 90112 = 11 * 8192 bytes are in the file then, cut back to its
// whole lines, or left so when the cut fails.
INSTANTIATE_TEST_SUITE_P(
    Writers, LastStepFault,
    ::testing::Values(
        LastStep{"skelda_Close", kSkeldaFaulty, "close@1=5", {kSkeldaReport}},
        LastStep{
            "tessik_Close", kTessikFaulty, "close@1=5", {"Chyba zapisu do souboru prime0.txt"}},
        LastStep{
            "ravelo_Close", kRaveloFaulty, "close@1=5", {"Chyba zapisu do souboru prime3.txt"}},
        LastStep{"skelda_FinalFlush", kSkeldaFaulty, "file@12=5", {kSkeldaReport}, 90112},
        LastStep{"skelda_FinalFlushAndCut",
                 kSkeldaFaulty,
                 "file@12=5 cut@1=5",
                 {kSkeldaReport, "Chyba zkraceni souboru prime.txt na cele radky"},
                 90112,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Writers, UnprivilegedFileFault,
                         ::testing::Values(kSkelda, kTessik, kRavelo), program_name);

// Runs `program` and checks that it leaves its file correct and the terminal in
// line mode, ending with `status`.
void expect_file_intact(const Program& program, const termtest::Options& options,
                        const termtest::ScratchDir& dir, int status,
                        termtest::Result* result = nullptr) {
    const termtest::Result r = termtest::run(program.path, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), status) << r.screen();
    EXPECT_TRUE(r.line_mode());
    if (program.file != nullptr) {
        EXPECT_TRUE(same_text(read_file(dir.file(program.file)), program.correct_file()));
    }
    if (result != nullptr) *result = r;
}

// A closed standard output is output that cannot be delivered: the run goes
// on to its end and writes its file whole; the terminal gets the clear and the
// direct text, then, at the end, standard error's line, and the status is 1.
class StandardOutputFault : public ::testing::TestWithParam<Program> {};

TEST_P(StandardOutputFault, Closed) {
    const Program& program = GetParam();
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_closed = true;
    termtest::Result r;
    expect_file_intact(program, options, dir, 1, &r);
    const std::string direct = program.direct_text != nullptr ? program.direct_text() : "";
    const std::string message = "Chyba zapisu na standardni vystup";
    const std::string correct = direct + message + "\n";
    if (termtest::under_wine()) {
        // Wine redraws its console: the screen tells, where the direct text may
        // wrap or be written over. The message comes last, and before it only
        // the direct text's characters.
        std::string rows;
        for (const std::string& line : console_lines(r)) rows += line;
        ASSERT_TRUE(rows.ends_with(message)) << r.screen();
        EXPECT_EQ(rows.substr(0, rows.size() - message.size()).find_first_not_of(direct),
                  std::string::npos)
            << r.screen();
    } else {
        EXPECT_TRUE(r.output.starts_with("\x1b[H\x1b[2J")) << "the screen cleared first";
        EXPECT_TRUE(same_text(console_text(r.output), correct));
    }
}

// Console output that cannot be delivered is not a success: status 1 and one
// line on standard error (the terminal here), the output file still whole.
TEST_P(StandardOutputFault, FullDevice) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_file = "/dev/full";
    termtest::Result r;
    expect_file_intact(GetParam(), options, dir, 1, &r);
    std::string text;  // the lines joined: under Wine, the screen's rows may wrap
    for (const std::string& line : console_lines(r)) text += line;
    EXPECT_TRUE(text.ends_with("Chyba zapisu na standardni vystup")) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(Programs, StandardOutputFault,
                         ::testing::Values(kQuenby, kLumbra, kMordan, kSkelda, kTessik, kRavelo),
                         program_name);

// Standard output into a file that may not grow past its first byte, with
// SIGXFSZ at its default (`ulimit -f` in a shell, `quenby > out.txt`): the
// write past the limit fails, and the run ends with standard error's line and
// status 1, not by SIGXFSZ. For the programs without an output file of their
// own (those with one are in reliability/hostile_test.cpp).
class StandardOutputFileSizeLimit : public ::testing::TestWithParam<Program> {};

TEST_P(StandardOutputFileSizeLimit, FailedWriteNotSignal) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_file = dir.file("stdout.txt");
    options.file_size_limit = 1;
    options.file_size_signal_default = true;
    const termtest::Result r = termtest::run(GetParam().path, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << "signal " << r.term_signal() << "\n" << r.screen();
    EXPECT_TRUE(console_text(r.output).ends_with("Chyba zapisu na standardni vystup\n"))
        << r.screen();
    EXPECT_TRUE(r.line_mode());
}

INSTANTIATE_TEST_SUITE_P(Programs, StandardOutputFileSizeLimit,
                         ::testing::Values(kQuenby, kLumbra, kMordan), program_name);

// With standard output closed, descriptor 1 would be free for the output file
// opened first, and the stdio stream of standard output would then write into
// the file: skelda's console calls flush standard output (its first line would
// land at the top of "prime.txt"), a whole ravelo run fills the stream's buffer
// once. The console layer keeps descriptors 0 ... 2 open so that this cannot
// happen (and the run ends with status 1, its output undelivered). ravelo_full
// takes a while: labelled slow.
class FileInPlaceOfStandardOutput : public ::testing::TestWithParam<Program> {};

TEST_P(FileInPlaceOfStandardOutput, FileStaysCorrect) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_closed = true;
    expect_file_intact(GetParam(), options, dir, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, FileInPlaceOfStandardOutput,
                         ::testing::Values(kSkelda, kRaveloFull), program_name);

// The terminal fails for good (EIO from the console's faulty calls, as once it
// is gone while a hang-up is ignored) from the write given on: the console is
// dropped, as after a hang-up: no control sequence follows, the direct text
// goes to standard output, and the run goes on to its end with its whole file
// and status 0. skelda's 2nd console write is the cursor's move after the
// clear; tessik's first and only one is the clear. Bounded to 20 s: a writer
// that retried for ever would spin.
struct FailingTerminal {
    Program program;
    const char* faults;
};

void PrintTo(const FailingTerminal& c, std::ostream* os) {
    *os << c.program.name;
}

class TerminalWriteFails : public ::testing::TestWithParam<FailingTerminal> {};

TEST_P(TerminalWriteFails, ConsoleDroppedRunCompletes) {
    const FailingTerminal& c = GetParam();
    termtest::ScratchDir dir;
    const termtest::Options options = faulty_run(dir, c.faults, 20);
    termtest::Result r;
    expect_file_intact(c.program, options, dir, 0, &r);
    const std::string cleared = "\x1b[H\x1b[2J";
    const std::size_t clear = r.output.find(cleared);
    const std::size_t after = clear == std::string::npos ? 0 : clear + cleared.size();
    EXPECT_EQ(r.output.find('\x1b', after), std::string::npos)
        << "a control sequence after the failure";
    if (c.program.direct_text != nullptr) {
        EXPECT_NE(console_text(r.output).find(c.program.direct_text()), std::string::npos)
            << "the direct text on standard output";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, TerminalWriteFails,
                         ::testing::Values(FailingTerminal{kSkeldaFaulty, "terminal@2+=5"},
                                           FailingTerminal{kTessikFaulty, "terminal@1+=5"}),
                         [](const auto& info) { return std::string(info.param.program.name); });

// The restore of the terminal's modes at the end of a whole run, its read of
// the modes (the 2nd, after the one that entered single-key mode) or its
// change of them (the 2nd too) made to fail through the console's faulty
// calls: EINTR (4) or EIO (5) once is tried again and leaves no trace; EIO
// always leaves single-key mode, ends the console text with one line and the
// run with status 1. The file is whole either way.
struct RestoreFault {
    Program program;
    const char* name;
    const char* faults;  // CONSOLE_FAULTS
    bool lasts;          // the fault outlasts the try made again
};

void PrintTo(const RestoreFault& c, std::ostream* os) {
    *os << c.program.name << " " << c.faults;
}

class RestoreAtTheEnd : public ::testing::TestWithParam<RestoreFault> {};

TEST_P(RestoreAtTheEnd, TriedAgainOrReportedWithStatus1) {
    const RestoreFault& c = GetParam();
    termtest::ScratchDir dir;
    const termtest::Result r = termtest::run(c.program.path, faulty_run(dir, c.faults, 60));
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), c.lasts ? 1 : 0) << r.screen();
    EXPECT_EQ(r.line_mode(), !c.lasts);
    const std::vector<std::string> lines = console_lines(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back() == "Chyba obnoveni rezimu terminalu", c.lasts) << r.screen();
    EXPECT_TRUE(same_text(read_file(dir.file(c.program.file)), c.program.correct_file()));
}

std::vector<RestoreFault> restore_faults() {
    std::vector<RestoreFault> cases;
    for (const Program& program : {kTessikFaulty, kRaveloFaulty}) {
        cases.push_back({program, "ReadEintrOnce", "getmodes@2=4", false});
        cases.push_back({program, "ReadEioOnce", "getmodes@2=5", false});
        cases.push_back({program, "ReadEioAlways", "getmodes@2+=5", true});
        cases.push_back({program, "ChangeEioOnce", "modes@2=5", false});
        cases.push_back({program, "ChangeEioAlways", "modes@2+=5", true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, RestoreAtTheEnd, ::testing::ValuesIn(restore_faults()),
                         [](const auto& info) {
                             return std::string(info.param.program.name) + "_" + info.param.name;
                         });

// A run with no pause in it can end before the stop: the program's build on
// the faulty calls stops itself (SIGSTOP) at a known point, and the harness
// continues it once the stop's signal waits for it.
struct Hold {
    const char* faults;    // CONSOLE_FAULTS, which raise SIGSTOP there
    const char* wait_for;  // the text on the console just before
};

// A stop in the middle of a run: killed by that signal, the terminal back in
// line mode, the file holding whole lines that begin the correct list.
struct Stop {
    const char* name;
    Program program;
    const char* wait_for;         // the stop comes once this is on the console, ...
    const char* written_through;  // ... when the file holds this line and those before it
    const char* last_line;        // the end of a whole run, not reached
    const char* key;              // the key typed then, or nullptr
    int signal;                   // the signal sent then, or 0
    const Hold* hold = nullptr;   // for ravelo, how its build on the faulty calls is held
};

void PrintTo(const Stop& stop, std::ostream* os) {
    *os << stop.name;
}

class Interrupted : public ::testing::TestWithParam<Stop> {};

TEST_P(Interrupted, KilledBySignalWithModesAndWholeLines) {
    const Stop& stop = GetParam();
    if (termtest::under_wine() && stop.key != nullptr)
        GTEST_SKIP() << "Ctrl-C typed on Wine's console neither ends the program nor reaches it";
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.wait_for = stop.wait_for;
    if (stop.key != nullptr) options.keys_after = stop.key;
    options.signal_after = stop.signal;
    // Only the POSIX faulty calls raise signals: under Wine the run is not held.
    options.held = stop.hold != nullptr && !termtest::under_wine();
    if (options.held) {
        options.wait_for = stop.hold->wait_for;
        options.env = {std::string("CONSOLE_FAULTS=") + stop.hold->faults};
    }
    const termtest::Result r =
        termtest::run(options.held ? kRaveloFaulty.path : stop.program.path, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal(), stop.signal != 0 ? stop.signal : SIGINT) << r.screen();
    EXPECT_TRUE(r.line_mode());
    const std::string file = read_file(dir.file(stop.program.file)).value_or("(no file)");
    const std::string correct = stop.program.correct_file();
    EXPECT_TRUE(expected::whole_lines_of(file, correct)) << file;
    const std::string through = std::string(stop.written_through) + "\n";
    EXPECT_GE(file.size(), correct.find(through) + through.size()) << file;
    if (termtest::under_wine()) {  // Wine redraws its console: the screen tells
        std::string last = stop.last_line;
        std::erase(last, '\n');
        for (const std::string& row : r.rows) EXPECT_NE(row, last) << "stopped before the end";
    } else {
        EXPECT_EQ(console_text(r.output).find(stop.last_line), std::string::npos)
            << "stopped before the end";
    }
}

// tessik: once 97 is listed, the file holds 1 ... 89 at least, the line of 97
// perhaps not yet. ravelo_short: the verdict on 2^80 + 14 comes after the line
// of 2^80 + 13 is in the file; the stop then falls on 2^80 + 15 ... 2^80 + 25.
// Ctrl-C is the key itself, which the terminal turns into SIGINT.
const char kTessikWait[] = "97";
const char kRaveloWait[] = "cislo 1208925819614629174706190 neni prvocislo";
const char kRaveloPrime[] = "1208925819614629174706189";
// Held, ravelo stops right after its first write to the file, the line of
// 2^80 + 13, which it has just listed ("!!" marks a prime).
const Hold kRaveloHold{"file@1>19", "!!cislo 1208925819614629174706189 je prvocislo"};

INSTANTIATE_TEST_SUITE_P(
    Stops, Interrupted,
    ::testing::Values(Stop{"tessik_CtrlC", kTessik, kTessikWait, "89", "\n499\n", "\x03", 0},
                      Stop{"tessik_SIGTERM", kTessik, kTessikWait, "89", "\n499\n", nullptr,
                           SIGTERM},
                      Stop{"ravelo_CtrlC", kRavelo, kRaveloWait, kRaveloPrime,
                           expected::kRaveloShortLastLine, "\x03", 0, &kRaveloHold},
                      Stop{"ravelo_SIGTERM", kRavelo, kRaveloWait, kRaveloPrime,
                           expected::kRaveloShortLastLine, nullptr, SIGTERM, &kRaveloHold}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a controlling terminal (a session of its own, standard input from
// /dev/null) every program runs to its end: no key is ever waiting, nothing
// blocks, no control sequence is written, the output and the file are whole.
// In the sanitizer build these runs are LeakSanitizer's checks too: a block
// left behind would end them with a status other than 0.
struct Detached {
    Program program;
    std::string (*correct_out)();  // standard output of a whole run, or nullptr
};

void PrintTo(const Detached& run, std::ostream* os) {
    *os << run.program.name;
}

class NoTerminal : public ::testing::TestWithParam<Detached> {};

TEST_P(NoTerminal, RunsToTheEnd) {
    const Detached& run = GetParam();
    termtest::ScratchDir dir;
    termtest::DetachedOptions options;
    options.workdir = dir.path();
    options.stdout_file = dir.file("stdout.txt");
    options.timeout_seconds = 240;
    const termtest::Result r = termtest::run(run.program.path, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    const std::string out = read_file(dir.file("stdout.txt")).value_or("(no file)");
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no control sequences";
    if (run.correct_out != nullptr) {
        EXPECT_TRUE(same_text(out, run.correct_out()));
    } else {
        EXPECT_TRUE(out.ends_with(expected::kRaveloShortLastLine)) << out;
    }
    if (run.program.file != nullptr) {
        EXPECT_TRUE(same_text(read_file(dir.file(run.program.file)), run.program.correct_file()));
    }
}

std::string quenby_out() {
    return expected::kQuenbyOutput;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, NoTerminal,
    ::testing::Values(Detached{kQuenby, quenby_out}, Detached{kLumbra, expected::lumbra_output},
                      Detached{kMordan, expected::mordan_lines},
                      Detached{kSkelda, expected::skelda_output_without_console},
                      Detached{kTessik, expected::tessik_listing}, Detached{kRavelo, nullptr}),
    [](const auto& info) { return std::string(info.param.program.name); });

}  // namespace
