// A storm of signals on a program in the terminal's foreground, for the tests.
// Run in the emulated terminal as
//   storm_driver PERIOD_US LIMIT_MS SIG[,SIG...] PROGRAM [ARG...]
// it starts PROGRAM in a process group of its own and gives it the terminal, as
// a shell with job control does for a foreground job (so that a stop really
// stops it), then sends the signals in turn, at random intervals of 0 to
// 2 * PERIOD_US microseconds (PERIOD_US on average), until the program ends.
// Ends with the program's exit status, or 128 + the signal that ended it; 124
// when the program had not ended within LIMIT_MS milliseconds (it is then
// killed).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The signal numbers of "20,18".
std::vector<int> signal_list(const char* text) {
    std::vector<int> signals;
    for (char* end = nullptr;; text = end + 1) {
        signals.push_back(static_cast<int>(std::strtol(text, &end, 10)));
        if (*end != ',') break;
    }
    return signals;
}

// The status a shell reports for a job that ended with `status`.
int shell_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const long period = std::strtol(argv[1], nullptr, 10);
    const long limit = std::strtol(argv[2], nullptr, 10);
    const std::vector<int> signals = signal_list(argv[3]);
    std::srand(static_cast<unsigned>(getpid()));
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    int go[2];
    if (tty < 0 || pipe2(go, O_CLOEXEC) != 0) return 2;
    signal(SIGTTOU, SIG_IGN);  // to give the terminal away and take it back
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        char c;
        if (read(go[0], &c, 1) != 1) _exit(127);  // until it has the terminal
        signal(SIGTTOU, SIG_DFL);
        execv(argv[4], argv + 4);
        _exit(127);
    }
    setpgid(child, child);
    tcsetpgrp(tty, child);
    if (write(go[1], "g", 1) != 1) return 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
    int status = 0;
    for (std::size_t k = 0; waitpid(child, &status, WNOHANG) != child; ++k) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            status = 124 << 8;
            break;
        }
        kill(child, signals[k % signals.size()]);
        usleep(static_cast<useconds_t>(std::rand() % (2 * period + 1)));
    }
    tcsetpgrp(tty, getpgrp());
    return shell_status(status);
}
