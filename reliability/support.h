// Shared pieces of the reliability tests: the correct results of whole runs,
// the text a program sent to its terminal, and runs without any terminal for
// the allocation sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace reliability {

// The library's out-of-memory stop, as it reaches standard output.
inline const std::string kOutOfMemory = "\nChyba: Nedostatek pam\xD8ti :)\n";

// 1 and the primes below 500, one a line: "prime0.txt" of a whole tessik run
// and its console output (sieve).
std::string tessik_listing();

// The first 15000 primes, one a line: "prime.txt" of a whole skelda run (sieve).
std::string skelda_table();

// The primes from 101 to 9973, each followed by a blank: lumbra's output (sieve).
std::string lumbra_output();

// The products of the first k primes plus one, k = 1 ... 30, one a line (GMP).
std::string mordan_lines();

// "prime3.txt" of a whole run of ravelo_short, which tests 2^80 ... 2^80 + 25:
// the one prime among them, 2^80 + 13 (Miller-Rabin in Python, 13 bases).
inline constexpr char kRaveloShortPrimes[] = "1208925819614629174706189\n";

// The last verdict of a whole run of ravelo_short: 2^80 + 25 = 197 * 877 *
// 400681 * 17463652645009 (trial division in Python) passes the trial
// division and fails its first trial.
inline constexpr char kRaveloShortLastLine[] = "cislo 1208925819614629174706201 neni prvocislo\n";

// True when `text` holds whole lines only (it is empty or ends with "\n") and
// is the beginning of `whole`.
bool whole_lines_of(const std::string& text, const std::string& whole);

// Success when `text` equals `expected`; else where they first differ, with a
// little of both from there (whole files would flood the test's output).
::testing::AssertionResult same_text(const std::string& text, const std::string& expected);

// The whole content of a file; "" when it does not exist.
std::string file_text(const std::string& path);

// The end of a program run without a terminal (see run_detached).
struct Detached {
    int wait_status = -1;  // as from waitpid; -1 when it could not start
    bool timed_out = false;
    std::string out;  // standard output
    std::string err;  // standard error

    bool exited_with(int code) const;
};

// Runs `program` in the folder `dir` in a session of its own (no controlling
// terminal), standard input from /dev/null, standard output and error to the
// files "stdout.txt" and "stderr.txt" in `dir`, with `env` ("NAME=value")
// added to the environment. Killed after `timeout_seconds`. Safe to call from
// several threads at once.
Detached run_detached(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& env, int timeout_seconds);

}  // namespace reliability
