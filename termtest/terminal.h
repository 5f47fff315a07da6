// The one way the tests run a program: in a real terminal (a pseudo-terminal
// of 80 x 25 whose output is fed to a terminal emulator, libvterm), so tests can
// check the final screen, the cursor, the exit status and the modes the program
// left behind; or detached from any terminal; either of them on the failing
// test heap. A forked child that runs a function is the third kind of run.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace termtest {

// The variables of the test builds' seams, which a program never inherits:
// only its options set them (fail_allocation, allocation_stats, clock_second;
// CONSOLE_FAULTS through `env`).
inline constexpr const char* kSeamVariables[] = {"NUMERO_FAIL_ALLOC", "NUMERO_ALLOC_STATS",
                                                 "PINNED_CLOCK_SECOND", "CONSOLE_FAULTS"};

// What every kind of run of a program takes. The program starts with the
// signals at their defaults, none blocked, TERM=xterm (what the emulator
// understands) unless `env` sets another, and none of kSeamVariables unless
// the options set it.
struct ProgramOptions {
    std::string workdir;           // the program's working folder ("" = current)
    std::string stdout_file;       // standard output redirected to this file ("" = the
                                   // terminal, or detached into `output`); a relative
                                   // name is taken from workdir
    bool stdout_closed = false;    // standard output closed before exec
    bool stderr_closed = false;    // standard error closed before exec
    std::vector<std::string> env;  // extra "NAME=value" entries for the program
    int timeout_seconds = 300;     // killed (SIGKILL) after this long times the time
                                   // scale (time_scale.h); `timed_out` tells
    // For a program linked with the test heap (numero/tests/failing_heap.h):
    std::uint64_t fail_allocation = 0;  // this allocation fails (1: the first; 0: none)
    std::string allocation_stats;       // the heap's totals are written to this file
    // For a program linked with the pinned generator (console/tests/pinned_generator.h):
    std::int64_t clock_second = -1;  // the second its clock stands at (-1: kStandingSecond)
};

// A run in the terminal.
struct Options : ProgramOptions {
    std::string keys_typed_ahead;  // written to the terminal before the program starts
    std::string wait_for;          // text to wait for (on the screen or in the output)
                                   // before signal_after and keys_after
    std::string keys_after;        // written once wait_for (or, if empty, any output) appeared
    int signal_after = 0;          // sent to the program then (0 = none), before keys_after
    bool held = false;             // the program stops itself (SIGSTOP, through a test seam)
                                   // right after it writes wait_for: signal_after and
                                   // keys_after wait for that stop, and once they have left a
                                   // signal pending for it the program is continued (SIGCONT)
    bool hang_up = false;          // the terminal closed then, after keys_after, as a closed
                                   // window does (the program gets SIGHUP); the result then
                                   // holds the screen up to that moment and no modes
    bool background = false;       // run as a shell with job control runs `program &`: in a
                                   // process group of its own, not the terminal's foreground
                                   // group; the run ends with the program's exit status, or 128
                                   // + the signal that ended it, as the shell reports a job.
                                   // Should the program stop, it is killed and the run ends
                                   // with status 125, saying so on the terminal. signal_after
                                   // then reaches the waiting parent, not the program
    std::uint64_t file_size_limit = 0;      // no file may grow past this many bytes (0: no
                                            // limit), as after `ulimit -f`, with SIGXFSZ
                                            // ignored: a write past it fails (EFBIG) after
                                            // writing what still fits
    bool file_size_signal_default = false;  // with file_size_limit: SIGXFSZ left at its
                                            // default, as after a plain `ulimit -f`
    bool unprivileged = false;              // run as the user nobody when the test runs as root, so
                                            // that file permissions count (the program is opened
                                            // while still root)
};

// A run detached from any terminal: a session of its own, standard input from
// /dev/null, standard output to stdout_file (or into `output`), standard error
// into `errors`; no console, rows stay empty.
struct DetachedOptions : ProgramOptions {};

struct Result {
    std::vector<std::string> rows;  // the 25 screen rows, trailing blanks removed, in UTF-8
                                    // (the emulator reads UTF-8; any other byte shows as
                                    // U+FFFD, so check such bytes in `output`)
    int cursor_row = 0;             // 1-based, as the program would count
    int cursor_col = 0;
    int wait_status = 0;  // raw status from waitpid (-1 when the program could not start)
    bool timed_out = false;
    std::string output;       // every byte the terminal sent: the program's output and
                              // the echo of keys typed while echo was on; detached,
                              // standard output (unless it went to stdout_file)
    std::string errors;       // standard error of a detached run or a child
    struct termios modes {};  // the terminal's modes after the program ended (pty only)

    bool exited() const;
    bool line_mode() const;      // the modes left behind: line editing and echo on
    int exit_code() const;       // -1 unless exited()
    int term_signal() const;     // 0 unless killed by a signal
    std::string screen() const;  // the rows joined with '\n'
};

// Runs `program` (a path, not searched in PATH; with `args`) in the terminal
// under the options and returns once it has ended and all its output has been
// read. With TERMTEST_PROGRAM_DIR set, the suite's programs of this build tree
// (NAME/NAME) start as DIR/NAME instead, in either kind of run: the programs'
// own tests then hold a package's programs, unpacked into DIR.
Result run(const std::string& program, const Options& options = {},
           const std::vector<std::string>& args = {});

// The same detached from any terminal. Detached runs may be made from several
// threads at once.
Result run(const std::string& program, const DetachedOptions& options,
           const std::vector<std::string>& args = {});

// A program started as a detached `run` (standard output discarded, standard
// error the test's), which runs on while the test goes on; the test waits for
// it through pid(). Killed and reaped when destroyed, unless it has been
// reaped already.
class Started {
  public:
    Started(const std::string& program, const DetachedOptions& options,
            const std::vector<std::string>& args = {});
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    pid_t pid() const { return pid_; }  // not above 0 when it could not start

  private:
    pid_t pid_ = -1;
};

// Runs `body` in a forked child of a single-threaded test, standard output and
// error collected into `output` and `errors`; the child ends with status 0 when
// `body` returns. Killed after `timeout_seconds` times the time scale.
Result run_child(const std::function<void()>& body, int timeout_seconds = 60);

// A fresh empty folder under the system's temporary folder, removed with everything
// in it when the object is destroyed.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// True when the programs run under Wine: TERMTEST_WINDOWS_TREE names the
// Windows build tree, and `run` starts a program of this build tree as the
// .exe at the same place in that tree, through wine. Wine stands for the
// Windows console on the screen, the files and the exit status; a test that
// needs more skips under Wine and says why.
bool under_wine();

// The whole content of a file; none when it cannot be read, so that a missing
// file never passes for an empty one. Under Wine, a text file of the Windows
// programs: its "\r\n" line ends read as "\n", and a bare "\n" shows as
// "<LF>\n".
std::optional<std::string> read_file(const std::string& path);

// The text a program wrote to the terminal (Result::output) as it wrote it:
// without control sequences (CSI, OSC and other strings, character-set and
// other escapes), and with the terminal's "\r\n" back to "\n".
std::string console_text(const std::string& output);

// The lines of a text, without their line ends ("\n" or "\r\n"); a last line
// without a line end counts too.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace termtest
