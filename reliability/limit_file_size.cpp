// limit_file_size BYTES PROGRAM [ARG...]: runs PROGRAM with no file allowed to
// grow past BYTES, as `ulimit -f` does, and with SIGXFSZ ignored, so that a
// write past the limit fails (EFBIG) after writing what still fits. The
// process stays the same: its terminal and its exit status are PROGRAM's own.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: limit_file_size BYTES PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    const rlim_t bytes = std::strtoull(argv[1], nullptr, 10);
    const struct rlimit limit { bytes, bytes };
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return 126;
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "limit_file_size: exec: %s\n", std::strerror(errno));
    return 127;
}
