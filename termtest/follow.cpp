// The loop every run of a program ends in: its output read as it comes, the
// program killed at its deadline, and reaped.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "termtest/runs.h"
#include "termtest/time_scale.h"

namespace termtest::detail {
namespace {

using Clock = std::chrono::steady_clock;

// The time a reaped program's output may stay quiet before it counts as ended
// (something it started may still hold the output open).
constexpr std::chrono::milliseconds kQuietAfterTheEnd{200};

// The longest wait for output between two looks at the program and the clock.
constexpr std::chrono::milliseconds kLookAgain{100};

// Kills the program once the deadline has passed.
void kill_at(Clock::time_point deadline, pid_t pid, Result& result) {
    if (result.timed_out || Clock::now() < deadline) return;
    kill(pid, SIGKILL);
    result.timed_out = true;
}

// The milliseconds to wait for output now.
int poll_ms(Clock::time_point deadline, bool reaped, const Result& result) {
    if (reaped) return static_cast<int>(scaled(kQuietAfterTheEnd).count());
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (result.timed_out) return static_cast<int>(kLookAgain.count());
    return static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kLookAgain.count()));
}

// Waits for the program to end, killing it when the deadline passes.
void reap(pid_t pid, Clock::time_point deadline, Result& result) {
    for (;;) {
        const pid_t ended = waitpid(pid, &result.wait_status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) return;
        kill_at(deadline, pid, result);
        usleep(5000);
    }
}

}  // namespace

void follow(pid_t pid, std::span<struct pollfd> ends, int timeout_seconds,
            const std::function<Reading(bool reaped)>& read_ready, Result& result) {
    const auto deadline = Clock::now() + scaled(std::chrono::seconds(timeout_seconds));
    bool reaped = false;
    for (;;) {
        if (!reaped) kill_at(deadline, pid, result);
        const int ready = poll(ends.data(), ends.size(), poll_ms(deadline, reaped, result));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready > 0) {
            if (read_ready(reaped) == Reading::done) break;
            continue;
        }
        if (reaped) return;  // the program has ended and its output has stopped
        if (waitpid(pid, &result.wait_status, WNOHANG) == pid) reaped = true;
    }
    if (!reaped) reap(pid, deadline, result);
}

}  // namespace termtest::detail
