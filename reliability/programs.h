// The programs the tables of reliability/ run, each with what a whole run
// leaves in its output file and on the console.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace reliability {

struct Program {
    const char* name;
    const char* path;
    const char* file;               // the output file, or nullptr
    std::string (*correct_file)();  // what a whole run leaves in it
    const char* last_line;          // the console line before a failed write is reported
    std::string (*direct_text)();   // what it writes straight to the console, or nullptr
};

inline void PrintTo(const Program& program, std::ostream* os) {
    *os << program.name;
}

inline std::string program_name(const ::testing::TestParamInfo<Program>& info) {
    return info.param.name;
}

inline std::string ravelo_short_primes() {
    return expected::kRaveloShortPrimes;
}

inline std::string ravelo_full_primes() {
    return expected::kRaveloPrimes;
}

// skelda's bars go straight to the console, and so do mordan's digits.
inline std::string skelda_bars() {
    return "||";
}

// skelda writes its table at the end, tessik and ravelo each line as it comes:
// tessik's first line, 1, and ravelo's first prime, 2^80 + 13, are the first
// to fail.
inline const Program kQuenby{"quenby", QUENBY_PATH, nullptr, nullptr, nullptr, nullptr};
inline const Program kLumbra{"lumbra", LUMBRA_PATH, nullptr, nullptr, nullptr, nullptr};
inline const Program kMordan{"mordan", MORDAN_PATH, nullptr,
                             nullptr,  nullptr,     expected::mordan_digits};
inline const Program kSkelda{"skelda",
                             SKELDA_PATH,
                             "prime.txt",
                             expected::skelda_table,
                             "Pisu prvocisla do souboru PRIME.TXT.",
                             skelda_bars};
inline const Program kTessik{"tessik", TESSIK_PATH, "prime0.txt", expected::tessik_listing,
                             "1",      nullptr};
inline const Program kRavelo{"ravelo",
                             RAVELO_SHORT_PATH,
                             "prime3.txt",
                             ravelo_short_primes,
                             "!!cislo 1208925819614629174706189 je prvocislo",
                             nullptr};
// The three on the console's faulty calls (console/tests/faulty_calls.cpp),
// ravelo over the short range: what CONSOLE_FAULTS plants happens at its call.
inline const Program kSkeldaFaulty{"skelda",          SKELDA_FAULTY_PATH,
                                   kSkelda.file,      kSkelda.correct_file,
                                   kSkelda.last_line, kSkelda.direct_text};
inline const Program kTessikFaulty{
    "tessik", TESSIK_FAULTY_PATH, kTessik.file, kTessik.correct_file, kTessik.last_line, nullptr};
inline const Program kRaveloFaulty{
    "ravelo", RAVELO_FAULTY_PATH, kRavelo.file, kRavelo.correct_file, kRavelo.last_line, nullptr};

// The whole lines of `text` that fit in its first `bytes` bytes.
inline std::string whole_lines_within(const std::string& text, std::size_t bytes) {
    const std::size_t end = text.rfind('\n', bytes - 1);
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The lines a run left on the console, without the screen's empty rows at the
// end: under Wine, which redraws its console, the screen's; else the text the
// program wrote.
inline std::vector<std::string> console_lines(const termtest::Result& r) {
    if (!termtest::under_wine()) return termtest::split_lines(termtest::console_text(r.output));
    std::vector<std::string> rows = r.rows;
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// A run in the terminal, in the scratch folder `dir`, of a program on the
// faulty calls that plant `faults` (written as CONSOLE_FAULTS is), killed
// after `seconds`.
inline termtest::Options faulty_run(const termtest::ScratchDir& dir, const std::string& faults,
                                    int seconds) {
    termtest::Options options;
    options.workdir = dir.path();
    options.timeout_seconds = seconds;
    options.env = {"CONSOLE_FAULTS=" + faults};
    return options;
}

// The whole range with the clock standing still: with the real clock, a run in
// one of the 6 seconds of 65536 that draw the base 1024 finds 2^80 + 1 too.
inline const Program kRaveloFull{
    "ravelo_full", RAVELO_FIXED_CLOCK_PATH, "prime3.txt", ravelo_full_primes, nullptr, nullptr};

}  // namespace reliability
