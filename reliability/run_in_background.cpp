// run_in_background PROGRAM [ARG...]: runs PROGRAM as a shell with job control
// runs "PROGRAM &" and then waits for it: in a process group of its own, which
// is not the terminal's foreground group. Ends with PROGRAM's exit status, or
// 128 + the signal that killed it; should PROGRAM stop, says so on standard
// error, kills it and ends with 125.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: run_in_background PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    const pid_t job = fork();
    if (job < 0) return 126;
    if (job == 0) {
        setpgid(0, 0);
        execv(argv[1], argv + 1);
        std::fprintf(stderr, "run_in_background: exec: %s\n", std::strerror(errno));
        _exit(127);
    }
    setpgid(job, job);  // either side may come first, as in a shell
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) < 0) {
        if (errno != EINTR) return 126;
    }
    if (WIFSTOPPED(status)) {
        std::fprintf(stderr, "run_in_background: stopped by signal %d\n", WSTOPSIG(status));
        kill(job, SIGKILL);
        waitpid(job, &status, 0);
        return 125;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
