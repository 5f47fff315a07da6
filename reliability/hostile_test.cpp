// The file-writing programs under hostile conditions, in a real terminal: the
// terminal hung up mid-run, two copies in one folder, a reader that goes away,
// a file size limit and a full file system, signals inside the change of modes
// and storms of stops. tessik's own runs in the
// background, beside another copy and on a device are in tessik/tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <pwd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reliability/programs.h"
#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

using expected::same_text;
using reliability::faulty_run;
using reliability::kRavelo;
using reliability::kRaveloFaulty;
using reliability::kSkelda;
using reliability::kTessik;
using reliability::kTessikFaulty;
using reliability::Program;
using reliability::program_name;
using reliability::whole_lines_within;
using termtest::console_text;
using termtest::read_file;

// The clear-screen sequence: the program has opened its file and taken the
// console by the time it sends it.
constexpr const char kCleared[] = "\x1b[2J";

// ---- The terminal hangs up -------------------------------------------------

// `nohup sh -c 'program >stdout.txt'` in a terminal window that is then closed:
// the run goes on to its end as if no console had ever been there. (The shell's
// trap ignores SIGHUP as nohup does; nohup itself would close the terminal's
// last descriptors for a moment, which ends the harness's reading early.)
class HangUp : public ::testing::TestWithParam<Program> {};

TEST_P(HangUp, RunCompletesAndTheFileIsWhole) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.stdout_file = "stdout.txt";
    options.wait_for = kCleared;
    options.hang_up = true;
    options.timeout_seconds = 120;
    const termtest::Result r =
        termtest::run("/bin/sh", options, {"-c", "trap '' HUP; exec \"$0\"", writer.path});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_TRUE(same_text(read_file(dir.file(writer.file)), writer.correct_file()));
    const std::string out = read_file(dir.file("stdout.txt")).value_or("(no file)");
    if (writer.correct_file == expected::tessik_listing) {
        EXPECT_TRUE(same_text(out, expected::tessik_listing()));
    } else {
        EXPECT_TRUE(out.ends_with(expected::kRaveloShortLastLine)) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(KeyWatchers, HangUp, ::testing::Values(kTessik, kRavelo), program_name);

// The same with standard output on the terminal: once it has hung up, every
// write there fails (EIO), which leaves standard output's error flag standing
// while the last flush, with nothing left to write, succeeds. The run still
// goes on to its end and writes its file whole, and ends with status 1.
TEST(HangUpWithOutputOnTheTerminal, RunCompletesWithStatus1) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.wait_for = kCleared;
    options.hang_up = true;
    options.timeout_seconds = 120;
    const termtest::Result r =
        termtest::run("/bin/sh", options, {"-c", "trap '' HUP; exec \"$0\"", kRavelo.path});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1);
    EXPECT_TRUE(same_text(read_file(dir.file(kRavelo.file)), kRavelo.correct_file()));
}

// True when the process `pid` holds a lock, as /proc/locks lists them
// ("1: FLOCK  ADVISORY  WRITE 4242 00:2a:17 0 EOF").
bool holds_a_lock(pid_t pid) {
    std::istringstream locks(read_file("/proc/locks").value_or(""));
    const std::string wanted = " " + std::to_string(pid) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find(wanted) != std::string::npos) return true;
    }
    return false;
}

// Waits until the program `pid` is writing the file `path`: it holds its lock,
// or (a build without locks) the file holds a line; false after 60 s.
bool wait_until_writing(pid_t pid, const std::string& path) {
    for (int i = 0; i < 60000; ++i) {
        if (holds_a_lock(pid) || read_file(path).value_or("").find('\n') != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A second copy started while the first writes in the same folder (held
// stopped meanwhile) is refused before it empties the file; the first, let go
// on, leaves its file whole.
class TwoCopiesInOneFolder : public ::testing::TestWithParam<Program> {};

TEST_P(TwoCopiesInOneFolder, SecondIsRefusedFirstFileStaysWhole) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    termtest::Options detached;
    detached.workdir = dir.path();
    const termtest::Started copy(writer.path, detached);  // killed and reaped on every way out
    const pid_t first = copy.pid();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(wait_until_writing(first, dir.file(writer.file)));
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the first copy ended before the second could start";
    const std::optional<std::string> before = read_file(dir.file(writer.file));
    ASSERT_TRUE(before.has_value());

    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const termtest::Result second = termtest::run(writer.path, options);
    ASSERT_FALSE(second.timed_out);
    EXPECT_EQ(second.exit_code(), 1);
    EXPECT_EQ(second.output, std::string("Chyba otevreni souboru ") + writer.file +
                                 ": soubor uz zapisuje jina kopie programu\r\n")
        << "only that line, the screen not cleared";
    EXPECT_TRUE(read_file(dir.file(writer.file)) == before) << "the second copy changed the file";
    kill(first, SIGCONT);  // only now: the first copy goes on writing

    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(same_text(read_file(dir.file(writer.file)), writer.correct_file()));
}

INSTANTIATE_TEST_SUITE_P(Writers, TwoCopiesInOneFolder,
                         ::testing::Values(kSkelda, kTessik, kRavelo), program_name);

// ---- A reader that goes away ----------------------------------------------

// `program | true`: the program ends by SIGPIPE (status 141 in the shell),
// without a word, and gives the terminal back in line mode.
class ReaderGone : public ::testing::TestWithParam<Program> {};

TEST_P(ReaderGone, EndsQuietlyBySigpipe) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const termtest::Result r = termtest::run(
        "/bin/sh", options, {"-c", "{ \"$0\"; echo \"status $?\" >&2; } | true", GetParam().path});
    ASSERT_FALSE(r.timed_out);
    const std::string text = console_text(r.output);
    EXPECT_TRUE(text.ends_with("status 141\n")) << r.screen();  // 128 + SIGPIPE (13)
    EXPECT_EQ(text.find("Chyba"), std::string::npos) << r.screen();
    EXPECT_TRUE(r.line_mode());
}

// The same started with SIGPIPE ignored (`trap '' PIPE`): every write to the
// pipe fails (EPIPE), the run goes on to its end and writes its file whole,
// and standard error gets the line of undelivered output, with status 1.
TEST_P(ReaderGone, WithSigpipeIgnoredReportsUndeliveredOutput) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const termtest::Result r = termtest::run(
        "/bin/sh", options,
        {"-c", "trap '' PIPE; { \"$0\"; echo \"status $?\" >&2; } | true", writer.path});
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(console_text(r.output).ends_with("Chyba zapisu na standardni vystup\nstatus 1\n"))
        << r.screen();
    EXPECT_TRUE(r.line_mode());
    EXPECT_TRUE(same_text(read_file(dir.file(writer.file)), writer.correct_file()));
}

INSTANTIATE_TEST_SUITE_P(KeyWatchers, ReaderGone, ::testing::Values(kTessik, kRavelo),
                         program_name);

// The output file is a FIFO whose reader goes away as soon as the program has
// opened it: the write that finds no reader is a failed write of the file
// (its message, status 1), not a death by SIGPIPE.
class FifoReaderGone : public ::testing::TestWithParam<Program> {};

TEST_P(FifoReaderGone, FailedWriteOfTheFile) {
    const Program& writer = GetParam();
    termtest::ScratchDir dir;
    const std::string fifo = dir.file(writer.file);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::thread reader([&fifo] {
        const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // until the program opens it
        if (fd >= 0) close(fd);
    });
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const termtest::Result r = termtest::run(writer.path, options);
    reader.join();
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    const std::string report = std::string("Chyba zapisu do souboru ") + writer.file + "\n";
    EXPECT_TRUE(console_text(r.output).ends_with(report)) << r.screen();
    EXPECT_TRUE(r.line_mode());
}

INSTANTIATE_TEST_SUITE_P(Writers, FifoReaderGone, ::testing::Values(kSkelda, kTessik, kRavelo),
                         program_name);

// ---- Files that cannot grow ------------------------------------------------

struct Limit {
    Program writer;
    std::size_t bytes;            // inside a line of the whole file
    bool signal_default = false;  // SIGXFSZ at its default, not ignored
};

void PrintTo(const Limit& limit, std::ostream* os) {
    *os << limit.writer.name << (limit.signal_default ? "_SigxfszDefault" : "");
}

// A failed write leaves the file cut back to its last whole line, with the
// report and status 1.
void expect_cut_back(const termtest::Result& r, const Program& writer, const std::string& file,
                     const std::string& expected) {
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 1) << r.screen();
    const std::string report = std::string("Chyba zapisu do souboru ") + writer.file + "\n";
    EXPECT_TRUE(console_text(r.output).ends_with(report)) << r.screen();
    EXPECT_TRUE(r.line_mode());
    EXPECT_TRUE(same_text(file, expected));
}

class FileSizeLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(FileSizeLimit, FileEndsWithAWholeLine) {
    const Limit& limit = GetParam();
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 120;
    options.file_size_limit = limit.bytes;
    options.file_size_signal_default = limit.signal_default;
    const termtest::Result r = termtest::run(limit.writer.path, options);
    const std::string correct = limit.writer.correct_file();
    ASSERT_NE(correct[limit.bytes - 1], '\n') << "the limit must fall inside a line";
    expect_cut_back(r, limit.writer, read_file(dir.file(limit.writer.file)).value_or("(no file)"),
                    whole_lines_within(correct, limit.bytes));
}

// 1000 bytes end inside "1009\n" of skelda's table (bytes 998 ... 1002), 100
// inside "101\n" of tessik's list (98 ... 101); ravelo's only line is 26 bytes.
// With SIGXFSZ at its default (a plain `ulimit -f`) the programs take the same
// path by themselves.
INSTANTIATE_TEST_SUITE_P(Writers, FileSizeLimit,
                         ::testing::Values(Limit{kSkelda, 1000}, Limit{kTessik, 100},
                                           Limit{kRavelo, 10}, Limit{kSkelda, 1000, true},
                                           Limit{kTessik, 100, true}, Limit{kRavelo, 10, true}),
                         [](const auto& info) {
                             return std::string(info.param.writer.name) +
                                    (info.param.signal_default ? "_SigxfszDefault" : "");
                         });

// A tmpfs of 16 KiB mounted on a folder for as long as it lives (root only).
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const std::string& path) : path_(path) {
        mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k,mode=0755") == 0;
        error_ = errno;
    }
    ~SmallFileSystem() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const char* error() const { return std::strerror(error_); }

  private:
    std::string path_;
    bool mounted_;
    int error_;
};

// How skelda meets a full file system: as it is; as the user nobody, with a
// prime.txt that it may write but not read; with 4 descriptors at most, so
// that none is left beside the file (and /dev/tty cannot be opened: no
// console; descriptor 3, which the test's runner may leave open, closed first).
// Either way the cut back is made on the descriptor it writes through.
enum class FullDisk { plain, write_only_file, four_descriptors };

class FullFileSystem : public ::testing::TestWithParam<FullDisk> {};

// skelda's 93982 bytes on a file system of 16 KiB: the disk fills in the
// middle of a line, the file keeps the lines before it.
TEST_P(FullFileSystem, SkeldaFileEndsWithAWholeLine) {
    termtest::ScratchDir dir;
    const SmallFileSystem small(dir.path());
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << small.error();
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 120;
    termtest::Result r;
    if (GetParam() == FullDisk::write_only_file) {
        const struct passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        const std::string file = dir.file("prime.txt");
        ASSERT_EQ(close(open(file.c_str(), O_WRONLY | O_CREAT, 0200)), 0);
        ASSERT_EQ(chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(chmod(file.c_str(), 0200), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        options.unprivileged = true;
        r = termtest::run(SKELDA_PATH, options);
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);  // for the test to read it
    } else if (GetParam() == FullDisk::four_descriptors) {
        r = termtest::run("/bin/sh", options,
                          {"-c", "exec 3>&-; ulimit -n 4; exec \"$0\"", SKELDA_PATH});
    } else {
        r = termtest::run(SKELDA_PATH, options);
    }
    const std::string file = read_file(dir.file("prime.txt")).value_or("");
    EXPECT_GT(file.size(), 0u);
    EXPECT_LE(file.size(), 16384u);
    expect_cut_back(r, kSkelda, file, whole_lines_within(expected::skelda_table(), file.size()));
}

std::string full_disk_name(const ::testing::TestParamInfo<FullDisk>& info) {
    switch (info.param) {
        case FullDisk::plain:
            return "Plain";
        case FullDisk::write_only_file:
            return "WriteOnlyFile";
        case FullDisk::four_descriptors:
            break;
    }
    return "FourDescriptors";
}

INSTANTIATE_TEST_SUITE_P(Ways, FullFileSystem,
                         ::testing::Values(FullDisk::plain, FullDisk::write_only_file,
                                           FullDisk::four_descriptors),
                         full_disk_name);

// ---- Signals inside the change of modes ------------------------------------

// tessik and the short ravelo on the console's faulty calls, which raise a
// signal at a chosen change of modes. Run
// straight in the terminal, the program is alone in an orphaned process group,
// where a stop signal's default action does nothing: the stop handler runs
// through (restore, stop, single-key mode again) without a stop.
struct Placement {
    std::string name;
    std::string faults;  // CONSOLE_FAULTS: which signal comes where
    int ending = 0;      // the signal that ends the run, or 0: status 0
};

// Change 1 enters single-key mode at the start; in a run without signals
// change 2 is the restore at the end, after a stop signal the stop handler's
// restore. "<": just before the change, ">": just after it, before the
// bookkeeping.
std::vector<Placement> placements() {
    const auto at = [](const char* where, int sig) { return where + std::to_string(sig); };
    const std::string tstp_first = at("modes@1>", SIGTSTP) + " ";
    return {
        {"TstpAfterEntering", at("modes@1>", SIGTSTP)},
        {"TtinAfterEntering", at("modes@1>", SIGTTIN)},
        {"ContAfterEntering", at("modes@1>", SIGCONT)},
        {"TstpInTheStopHandler", tstp_first + at("modes@2<", SIGTSTP)},
        {"ContInTheStopHandler", tstp_first + at("modes@2<", SIGCONT)},
        {"IntInTheStopHandler", tstp_first + at("modes@2<", SIGINT), SIGINT},
        {"ContInTheLastRestore", at("modes@2<", SIGCONT)},
        {"TstpInTheLastRestore", at("modes@2<", SIGTSTP)},
    };
}

struct PlacedRun {
    Program program;
    Placement placement;
};

void PrintTo(const PlacedRun& run, std::ostream* os) {
    *os << run.program.name << "_" << run.placement.name;
}

class SignalInsideModeChange : public ::testing::TestWithParam<PlacedRun> {};

// Line modes at the end, the status the page gives (0, or the signal that ended
// it), and after a whole run the whole file.
TEST_P(SignalInsideModeChange, ModesBackAndTheDocumentedStatus) {
    const PlacedRun& run = GetParam();
    termtest::ScratchDir dir;
    const termtest::Result r =
        termtest::run(run.program.path, faulty_run(dir, run.placement.faults, 60));
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.line_mode()) << "the terminal left in single-key mode";
    if (run.placement.ending != 0) {
        EXPECT_EQ(r.term_signal(), run.placement.ending) << r.screen();
    } else {
        EXPECT_EQ(r.exit_code(), 0) << r.screen();
        EXPECT_TRUE(same_text(read_file(dir.file(run.program.file)), run.program.correct_file()));
    }
}

std::vector<PlacedRun> placed_runs() {
    std::vector<PlacedRun> runs;
    for (const Program& program : {kTessikFaulty, kRaveloFaulty}) {
        for (const Placement& placement : placements()) runs.push_back({program, placement});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Placed, SignalInsideModeChange, ::testing::ValuesIn(placed_runs()),
                         [](const auto& info) {
                             return std::string(info.param.program.name) + "_" +
                                    info.param.placement.name;
                         });

// ---- Storms of stops -------------------------------------------------------

// tessik in the terminal's foreground, in a process group of its own (a stop
// stops it), under a storm of signals, one every 2 ms on average, until it ends
// (reliability/storm_driver.cpp), each run in a fresh terminal and bounded to
// 20 s. No run may leave the terminal in single-key mode; each ends with
// status 0 and its whole file.
struct Storm {
    const char* name;
    const char* signals;  // the storm_driver's list
    int runs;
};

void PrintTo(const Storm& storm, std::ostream* os) {
    *os << storm.name;
}

class StopStorm : public ::testing::TestWithParam<Storm> {};

TEST_P(StopStorm, NoRunLeavesTheTerminalRaw) {
    const Storm& storm = GetParam();
    int raw = 0;
    int failed = 0;
    for (int run = 0; run < storm.runs; ++run) {
        termtest::ScratchDir dir;
        termtest::Options options;
        options.workdir = dir.path();
        options.timeout_seconds = 60;
        const termtest::Result r =
            termtest::run(STORM_DRIVER_PATH, options, {"2000", storm.signals, TESSIK_PATH});
        if (!r.line_mode()) ++raw;
        if (r.timed_out || r.exit_code() != 0 ||
            !same_text(read_file(dir.file(kTessik.file)), kTessik.correct_file())) {
            ++failed;
        }
    }
    EXPECT_EQ(raw, 0) << raw << " of " << storm.runs << " runs left the terminal raw";
    EXPECT_EQ(failed, 0) << failed << " of " << storm.runs
                         << " runs without status 0 and the whole file";
}

// SIGTSTP 20, SIGCONT 18, SIGSTOP 19 (signal(7), x86 and ARM).
INSTANTIATE_TEST_SUITE_P(Storms, StopStorm,
                         ::testing::Values(Storm{"TstpCont", "20,18", 40},
                                           Storm{"StopCont", "19,18", 20}, Storm{"Cont", "18", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
