// The file-writing programs under hostile conditions, in a real terminal: the
// terminal hung up mid-run, a background job, two copies on one terminal and
// two in one folder, a reader that goes away, a file size limit and a full
// file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "reliability/support.h"
#include "termtest/terminal.h"

namespace {

using reliability::file_text;
using reliability::same_text;
using termtest::console_text;

struct Writer {
    const char* name;
    const char* path;
    const char* file;               // its output file
    std::string (*correct_file)();  // what a whole run leaves in it
};

void PrintTo(const Writer& writer, std::ostream* os) {
    *os << writer.name;
}

std::string writer_name(const ::testing::TestParamInfo<Writer>& info) {
    return info.param.name;
}

std::string ravelo_short_primes() {
    return reliability::kRaveloShortPrimes;
}

const Writer kSkelda{"skelda", SKELDA_PATH, "prime.txt", reliability::skelda_table};
const Writer kTessik{"tessik", TESSIK_PATH, "prime0.txt", reliability::tessik_listing};
const Writer kRavelo{"ravelo", RAVELO_SHORT_PATH, "prime3.txt", ravelo_short_primes};

// The clear-screen sequence: the program has opened its file and taken the
// console by the time it sends it.
constexpr const char kCleared[] = "\x1b[2J";

// ---- The terminal hangs up -------------------------------------------------

// `nohup sh -c 'program >stdout.txt'` in a terminal window that is then closed:
// the run goes on to its end as if no console had ever been there. (The shell's
// trap ignores SIGHUP as nohup does; nohup itself would close the terminal's
// last descriptors for a moment, which ends the harness's reading early.)
class HangUp : public ::testing::TestWithParam<Writer> {};

TEST_P(HangUp, RunCompletesAndTheFileIsWhole) {
    const Writer& writer = GetParam();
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
    EXPECT_TRUE(same_text(file_text(dir.file(writer.file)), writer.correct_file()));
    const std::string out = file_text(dir.file("stdout.txt"));
    if (writer.correct_file == reliability::tessik_listing) {
        EXPECT_TRUE(same_text(out, reliability::tessik_listing()));
    } else {
        EXPECT_TRUE(out.ends_with(reliability::kRaveloShortLastLine)) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(KeyWatchers, HangUp, ::testing::Values(kTessik, kRavelo), writer_name);

// ---- A background job ------------------------------------------------------

// `tessik &` under job control: no stop for changing modes, and the line typed
// meanwhile is not a key for it; the listing is whole.
TEST(BackgroundJob, RunsToItsEnd) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.keys_after = "q\n";
    options.timeout_seconds = 60;
    const termtest::Result r = termtest::run(RUN_IN_BACKGROUND_PATH, options, {TESSIK_PATH});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0) << r.screen();
    EXPECT_TRUE(same_text(file_text(dir.file("prime0.txt")), reliability::tessik_listing()));
    EXPECT_TRUE(r.line_mode());
}

// ---- Two copies ------------------------------------------------------------

// `dash -c 'tessik >a & sleep 0.1; tessik >b & wait'`, each copy in a folder of
// its own: the terminal ends in line mode, both lists whole.
TEST(TwoCopies, OnOneTerminalLeaveItInLineMode) {
    termtest::ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("one").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("two").c_str(), 0755), 0);
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const std::string script =
        "(cd one && exec \"$0\" >a) & sleep 0.1; (cd two && exec \"$0\" >b) & wait";
    const termtest::Result r = termtest::run("/bin/sh", options, {"-c", script, TESSIK_PATH});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_TRUE(r.line_mode());
    for (const char* folder : {"one", "two"}) {
        EXPECT_TRUE(
            same_text(file_text(dir.file(folder) + "/prime0.txt"), reliability::tessik_listing()))
            << folder;
    }
}

// Starts `program` in `dir` without a terminal, its standard output discarded.
pid_t start_detached(const char* program, const std::string& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (freopen("/dev/null", "r", stdin) == nullptr) _exit(126);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execl(program, program, nullptr);
        _exit(127);
    }
    return pid;
}

// Kills and reaps the process `pid` on the way out, unless reaped already:
// no stopped copy outlives a failed test.
class Reaper {
  public:
    explicit Reaper(pid_t pid) : pid_(pid) {}
    ~Reaper() {
        if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;

  private:
    pid_t pid_;
};

// True when the process `pid` holds a lock, as /proc/locks lists them
// ("1: FLOCK  ADVISORY  WRITE 4242 00:2a:17 0 EOF").
bool holds_a_lock(pid_t pid) {
    std::istringstream locks(file_text("/proc/locks"));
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
        if (holds_a_lock(pid) || file_text(path).find('\n') != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A second copy started while the first writes in the same folder (held
// stopped meanwhile) is refused before it empties the file; the first, let go
// on, leaves its file whole.
class TwoCopiesInOneFolder : public ::testing::TestWithParam<Writer> {};

TEST_P(TwoCopiesInOneFolder, SecondIsRefusedFirstFileStaysWhole) {
    const Writer& writer = GetParam();
    termtest::ScratchDir dir;
    const pid_t first = start_detached(writer.path, dir.path());
    ASSERT_GT(first, 0);
    const Reaper reaper(first);
    ASSERT_TRUE(wait_until_writing(first, dir.file(writer.file)));
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the first copy ended before the second could start";
    const std::string before = file_text(dir.file(writer.file));

    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const termtest::Result second = termtest::run(writer.path, options);
    ASSERT_FALSE(second.timed_out);
    EXPECT_EQ(second.exit_code(), 1);
    EXPECT_EQ(second.output, std::string("Chyba otevreni souboru ") + writer.file +
                                 ": soubor uz zapisuje jina kopie programu\r\n")
        << "only that line, the screen not cleared";
    EXPECT_TRUE(file_text(dir.file(writer.file)) == before) << "the second copy changed the file";
    kill(first, SIGCONT);  // only now: the first copy goes on writing

    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(same_text(file_text(dir.file(writer.file)), writer.correct_file()));
}

INSTANTIATE_TEST_SUITE_P(Writers, TwoCopiesInOneFolder,
                         ::testing::Values(kSkelda, kTessik, kRavelo), writer_name);

// A device in place of the file is shared by every folder that links to it:
// a lock on it (here the test's own) refuses no one.
TEST(DeviceInPlaceOfTheFile, IsNotLocked) {
    termtest::ScratchDir dir;
    ASSERT_EQ(symlink("/dev/null", dir.file("prime0.txt").c_str()), 0);
    const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 60;
    const termtest::Result r = termtest::run(TESSIK_PATH, options);
    close(held);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0) << r.screen();
    EXPECT_TRUE(same_text(console_text(r.output), reliability::tessik_listing()));
}

// ---- A reader that goes away ----------------------------------------------

// `program | true`: the program ends by SIGPIPE (status 141 in the shell),
// without a word, and gives the terminal back in line mode.
class ReaderGone : public ::testing::TestWithParam<Writer> {};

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

INSTANTIATE_TEST_SUITE_P(KeyWatchers, ReaderGone, ::testing::Values(kTessik, kRavelo), writer_name);

// ---- Files that cannot grow ------------------------------------------------

// The whole lines of `text` that fit in its first `bytes` bytes.
std::string whole_lines_within(const std::string& text, std::size_t bytes) {
    const std::size_t end = text.rfind('\n', bytes - 1);
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

struct Limit {
    Writer writer;
    std::size_t bytes;  // inside a line of the whole file
};

void PrintTo(const Limit& limit, std::ostream* os) {
    *os << limit.writer.name;
}

// A failed write leaves the file cut back to its last whole line, with the
// report and status 1.
void expect_cut_back(const termtest::Result& r, const Writer& writer, const std::string& file,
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
    const termtest::Result r = termtest::run(LIMIT_FILE_SIZE_PATH, options,
                                             {std::to_string(limit.bytes), limit.writer.path});
    const std::string correct = limit.writer.correct_file();
    ASSERT_NE(correct[limit.bytes - 1], '\n') << "the limit must fall inside a line";
    expect_cut_back(r, limit.writer, file_text(dir.file(limit.writer.file)),
                    whole_lines_within(correct, limit.bytes));
}

// 1000 bytes end inside "1009\n" of skelda's table (bytes 998 ... 1002), 100
// inside "101\n" of tessik's list (98 ... 101); ravelo's only line is 26 bytes.
INSTANTIATE_TEST_SUITE_P(Writers, FileSizeLimit,
                         ::testing::Values(Limit{kSkelda, 1000}, Limit{kTessik, 100},
                                           Limit{kRavelo, 10}),
                         [](const auto& info) { return std::string(info.param.writer.name); });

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

// skelda's 93982 bytes on a file system of 16 KiB: the disk fills in the
// middle of a line, the file keeps the lines before it.
TEST(FullFileSystem, SkeldaFileEndsWithAWholeLine) {
    termtest::ScratchDir dir;
    const SmallFileSystem small(dir.path());
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << small.error();
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = 120;
    const termtest::Result r = termtest::run(SKELDA_PATH, options);
    const std::string file = file_text(dir.file("prime.txt"));
    EXPECT_GT(file.size(), 0u);
    EXPECT_LE(file.size(), 16384u);
    expect_cut_back(r, kSkelda, file, whole_lines_within(reliability::skelda_table(), file.size()));
}

}  // namespace
