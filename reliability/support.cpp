// Shared pieces of the reliability tests.
#include "reliability/support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmpxx.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "mordan/euclid.h"

// Builds the correct output of whole program runs and runs a program with no terminal, so that
// tests can compare the two. The expected texts come from a sieve or from GMP, independently of
// the programs under test. run_detached assembles the child's environment, spawns it with its
// output going to two files, lets wait_for reap it within the time limit, and only then reads the
// files back. The parent's environment is only read, never changed.
extern char** environ;

namespace reliability {
namespace {

// The primes below `limit`, by the sieve of Eratosthenes.
std::vector<std::uint32_t> primes_below(std::uint32_t limit) {
    std::vector<bool> composite(limit, false);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t n = 2; n < limit; ++n) {
        if (composite[n]) continue;
        primes.push_back(n);
        // Multiples below n * n have a smaller prime factor and are already marked. The product is
        // 64 bits wide because a 32-bit one would wrap from n = 65536 on, which a limit of 163842
        // reaches.
        for (std::uint64_t m = std::uint64_t{n} * n; m < limit; m += n) composite[m] = true;
    }
    return primes;
}

// The name part of a "NAME=value" entry.
std::string env_name(const std::string& entry) {
    // Without a "=", find gives npos and the whole entry counts as the name.
    return entry.substr(0, entry.find('='));
}

// The caller's environment without the test heap's variables, then `extra`.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string name = env_name(*entry);
        bool dropped = name == "NUMERO_FAIL_ALLOC" || name == "NUMERO_ALLOC_STATS";
        // An inherited variable that `extra` sets again is left out, so the child gets one
        // definition and not two with the older one first. Whole names are compared: "PATH" does
        // not drop "PATHS".
        for (const std::string& e : extra) dropped = dropped || env_name(e) == name;
        if (!dropped) result.push_back(*entry);
    }
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// Waits for `pid` to end, at most `timeout_seconds`; kills it then. (Without
// pidfd_open, Linux before 5.3, it waits as long as it takes.)
void wait_for(pid_t pid, int timeout_seconds, Detached& end) {
    // The descriptor turns readable when the process ends, which gives a wait with a time limit
    // without a SIGCHLD handler for the whole test process.
    const int watch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (watch >= 0) {
        struct pollfd request {
            watch, POLLIN, 0
        };
        int ready;
        do {
            ready = poll(&request, 1, timeout_seconds * 1000);
        } while (ready < 0 && errno == EINTR);
        // Zero means the time ran out. The child has not been reaped yet, so its pid cannot have
        // passed to another process.
        if (ready == 0) {
            kill(pid, SIGKILL);
            end.timed_out = true;
        }
        close(watch);
    }
    // Reaps the child on every path, after a kill too; a signal arriving meanwhile only restarts
    // the call.
    while (waitpid(pid, &end.wait_status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::string tessik_listing() {
    // 1 is not a prime, so the sieve does not supply it.
    std::string text = "1\n";
    for (const std::uint32_t p : primes_below(500)) text += std::to_string(p) + "\n";
    return text;
}

std::string skelda_table() {
    std::vector<std::uint32_t> primes = primes_below(163842);  // the 15000th prime is 163841
    // The limit lies just above the 15000th prime, so this changes nothing; with a lower limit it
    // would pad the table with zeros.
    primes.resize(15000);
    std::string text;
    for (const std::uint32_t p : primes) text += std::to_string(p) + "\n";
    return text;
}

std::string lumbra_output() {
    std::string text;
    for (const std::uint32_t p : primes_below(10000)) {
        if (p > 100) text += std::to_string(p) + " \n";
    }
    return text;
}

std::string mordan_lines() {
    std::string text;
    mpz_class product = 1;
    for (const std::uint8_t prime : FIRST_PRIMES) {
        product *= prime;
        // product + 1 is only a GMP expression, so it is made a number before get_str. The lines
        // begin 3, 7, 31, from 2 + 1, 6 + 1 and 30 + 1.
        text += mpz_class(product + 1).get_str() + "\n";
    }
    return text;
}

bool whole_lines_of(const std::string& text, const std::string& whole) {
    // The newline is checked because a number cut short can still match: "2\n1" is a beginning of
    // "2\n11\n".
    return (text.empty() || text.back() == '\n') && whole.starts_with(text);
}

::testing::AssertionResult same_text(const std::string& text, const std::string& expected) {
    if (text == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
    // Shows 20 bytes before the difference: at byte 100 the excerpt covers 80 to 139, at byte 5 it
    // starts at 0. It never starts past the end of either text, so substr cannot throw.
    const std::size_t from = at > 20 ? at - 20 : 0;
    return ::testing::AssertionFailure()
           << "differs at byte " << at << " of " << text.size() << " (expected " << expected.size()
           << "):\n  got      ..." << ::testing::PrintToString(text.substr(from, 60))
           << "\n  expected ..." << ::testing::PrintToString(expected.substr(from, 60));
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Detached::exited_with(int code) const {
    // A run that hit the time limit is refused even if the program managed to exit with `code`
    // just before the kill.
    return !timed_out && wait_status != -1 && WIFEXITED(wait_status) &&
           WEXITSTATUS(wait_status) == code;
}

// The output files have fixed names, so runs at the same time need a folder each.
Detached run_detached(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& env, int timeout_seconds) {
    Detached end;
    std::vector<std::string> env_text = child_environment(env);
    std::vector<char*> envp;
    // These pointers lead into env_text, which must stay unchanged until the spawn.
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program_text = program;
    char* argv[] = {program_text.data(), nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // File actions run in the order they were added, so the change of folder comes first and the
    // relative names below land in `dir`.
    posix_spawn_file_actions_addchdir_np(&files, dir.c_str());
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "stdout.txt",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "stderr.txt",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so a test runner's settings would otherwise reach
    // the program.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the defaults set above take effect only with their flags.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    const int failed = posix_spawn(&pid, program.c_str(), &files, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error itself. The result keeps wait_status -1 and empty texts, and
    // files left by an earlier run are not read.
    if (failed != 0) return end;
    wait_for(pid, timeout_seconds, end);
    end.out = file_text(dir + "/stdout.txt");
    end.err = file_text(dir + "/stderr.txt");
    return end;
}

}  // namespace reliability
