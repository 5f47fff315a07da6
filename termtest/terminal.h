// Runs a program in a real terminal: a pseudo-terminal of 80 x 25 whose output
// is fed to a terminal emulator (libvterm), so tests can check the final
// screen, the cursor, the exit status and the modes the program left behind.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace termtest {

// The program starts with the signals at their defaults, none blocked, and
// TERM=xterm (what the emulator understands) unless `env` sets another.
struct Options {
    std::string workdir;           // the program's working folder ("" = current)
    std::string keys_typed_ahead;  // written to the terminal before the program starts
    std::string wait_for;          // text to wait for (on the screen or in the output)
                                   // before signal_after and keys_after
    std::string keys_after;        // written once wait_for (or, if empty, any output) appeared
    int signal_after = 0;          // sent to the program then (0 = none), before keys_after
    bool hang_up = false;          // the terminal closed then, after keys_after, as a closed
                                   // window does (the program gets SIGHUP); the result then
                                   // holds the screen up to that moment and no modes
    std::string stdout_file;       // standard output redirected to this file ("" = the
                                   // terminal); a relative name is taken from workdir
    bool stdout_closed = false;    // standard output closed before exec
    bool no_terminal = false;      // setsid, stdin /dev/null, stdout to stdout_file (or
                                   // /dev/null): no console; rows and output stay empty
    std::vector<std::string> env;  // extra "NAME=value" entries for the program
    int timeout_seconds = 300;     // killed (SIGKILL) after this long; `timed_out` tells
};

struct Result {
    std::vector<std::string> rows;  // the 25 screen rows, trailing blanks removed, in UTF-8
                                    // (the emulator reads UTF-8; any other byte shows as
                                    // U+FFFD, so check such bytes in `output`)
    int cursor_row = 0;             // 1-based, as the program would count
    int cursor_col = 0;
    int wait_status = 0;  // raw status from waitpid (-1 when the program could not start)
    bool timed_out = false;
    std::string output;       // every byte the terminal sent: the program's output and
                              // the echo of keys typed while echo was on
    struct termios modes {};  // the terminal's modes after the program ended (pty only)

    bool exited() const;
    bool line_mode() const;      // the modes left behind: line editing and echo on
    int exit_code() const;       // -1 unless exited()
    int term_signal() const;     // 0 unless killed by a signal
    std::string screen() const;  // the rows joined with '\n'
};

// Runs `program` (a path, not searched in PATH; with `args`) under the options
// and returns once it has ended and all its output has been read.
Result run(const std::string& program, const Options& options = {},
           const std::vector<std::string>& args = {});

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

// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

// The text a program wrote to the terminal (Result::output) as it wrote it:
// without control sequences, and with the terminal's "\r\n" back to "\n".
std::string console_text(const std::string& output);

// The lines of a text, without their line ends ("\n" or "\r\n"); a last line
// without a line end counts too.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace termtest
