// Runs a program in a real terminal: a pseudo-terminal of 80 x 25 whose output
// is fed to a terminal emulator (libvterm), so tests can check the final
// screen, the cursor, the exit status and the modes the program left behind.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace termtest {

struct Options {
    std::string workdir;           // the program's working folder ("" = current)
    std::string keys_typed_ahead;  // written to the terminal before the program starts
    std::string wait_for;          // screen text to wait for before keys_after / signal_after
    std::string keys_after;        // written once wait_for (or, if empty, any output) appeared
    int signal_after = 0;          // sent to the program once wait_for appeared (0 = none)
    std::string stdout_file;       // standard output redirected to this file ("" = the terminal)
    bool stdout_closed = false;    // standard output closed before exec
    bool no_terminal = false;      // setsid, stdin /dev/null, stdout to stdout_file: no console
    std::vector<std::string> env;  // extra "NAME=value" entries for the program
    int timeout_seconds = 300;     // killed (SIGKILL) after this long; `timed_out` tells
};

struct Result {
    std::vector<std::string> rows;  // the 25 screen rows, trailing blanks removed
    int cursor_row = 0;             // 1-based, as the program would count
    int cursor_col = 0;
    int wait_status = 0;  // raw status from waitpid
    bool timed_out = false;
    std::string output;       // every byte the program wrote to the terminal
    struct termios modes {};  // the terminal's modes after the program ended

    bool exited() const;
    int exit_code() const;       // -1 unless exited()
    int term_signal() const;     // 0 unless killed by a signal
    std::string screen() const;  // the rows joined with '\n'
};

// Runs `program` (with `args`) under the options and returns once it has ended
// and all its output has been read.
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

// The lines of a text, without their line ends.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace termtest
