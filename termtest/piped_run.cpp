// The output of a child through pipes: standard output and error read until
// both end, the child reaped, killed at its deadline. Detached runs and
// children run this way.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "termtest/runs.h"

namespace termtest::detail {
namespace {

// A pipe whose ends are closed in every other child: with threads starting
// programs at once, no child may keep another run's pipe open.
bool open_pipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) == 0) return true;
    std::perror("termtest: pipe");
    return false;
}

void close_pipe(int ends[2]) {
    close(ends[0]);
    close(ends[1]);
}

// Reads what is ready on the open ends of `requests` into `texts`; an end that
// reaches end of file (or fails) is closed. The number of ends still open.
int read_ready(struct pollfd (&requests)[2], std::string* const (&texts)[2]) {
    char buffer[65536];
    int open_ends = 0;
    for (int i = 0; i < 2; ++i) {
        if (requests[i].fd < 0) continue;
        ++open_ends;
        if (requests[i].revents == 0) continue;
        const ssize_t n = read(requests[i].fd, buffer, sizeof buffer);
        if (n > 0) texts[i]->append(buffer, static_cast<std::size_t>(n));
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        requests[i].fd = -1;
        --open_ends;
    }
    return open_ends;
}

// Reads standard output and error of a child until both reach end of file or,
// once the child has been reaped, until they stop; kills it when the deadline
// passes. Whatever fails, it returns with the child reaped.
void collect(pid_t pid, int out, int err, int timeout_seconds, Result& result) {
    struct pollfd requests[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* const texts[2] = {&result.output, &result.errors};
    const auto read_pipes = [&](bool) {
        return read_ready(requests, texts) == 0 ? Reading::done : Reading::more;
    };
    follow(pid, requests, timeout_seconds, read_pipes, result);
}

}  // namespace

Result run_piped(const std::function<pid_t(int out, int err)>& start, int timeout_seconds) {
    Result result;
    result.wait_status = -1;
    int out[2], err[2];
    if (!open_pipe(out)) return result;
    if (!open_pipe(err)) {
        close_pipe(out);
        return result;
    }
    const pid_t pid = start(out[1], err[1]);
    close(out[1]);
    close(err[1]);
    if (pid > 0) collect(pid, out[0], err[0], timeout_seconds, result);
    close(out[0]);
    close(err[0]);
    return result;
}

}  // namespace termtest::detail
