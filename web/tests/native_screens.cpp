// The native programs' final 80 x 25 screens, exit statuses and output files,
// written for the browser tests to compare the page with: one folder per run
// under the folder given, holding "screen" (the 25 rows, one per line),
// "cursor" (its row and column, from 1), "status" (the exit status) and the
// files the program left behind.
//
// Usage: native_screens OUT_DIR
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "termtest/terminal.h"

namespace {

struct Run {
    const char* name;     // the run's folder
    const char* program;  // its program
    const char* file;     // the output file it writes, or ""
    const char* keys;     // typed before it starts, or ""
};

// ravelo with the clock standing still, as the page's tests stand it still.
const Run kRuns[] = {
    {"quenby", QUENBY_PATH, "", ""},
    {"lumbra", LUMBRA_PATH, "", ""},
    {"skelda", SKELDA_PATH, "prime.txt", ""},
    {"mordan", MORDAN_PATH, "", ""},
    {"tessik", TESSIK_PATH, "prime0.txt", ""},
    {"ravelo", RAVELO_FIXED_CLOCK_PATH, "prime3.txt", ""},
    {"ravelo-key", RAVELO_FIXED_CLOCK_PATH, "prime3.txt", "x"},
};

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Runs `run` in a terminal and writes what it left into `folder`.
bool record(const Run& run, const std::string& folder) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.workdir = dir.path();
    options.keys_typed_ahead = run.keys;
    const termtest::Result r = termtest::run(run.program, options);
    if (!r.exited()) {
        std::fprintf(stderr, "native_screens: %s did not end normally\n", run.name);
        return false;
    }
    mkdir(folder.c_str(), 0755);
    bool written = write_text(folder + "/screen", r.screen() + "\n") &&
                   write_text(folder + "/cursor", std::to_string(r.cursor_row) + " " +
                                                      std::to_string(r.cursor_col) + "\n") &&
                   write_text(folder + "/status", std::to_string(r.exit_code()) + "\n");
    if (*run.file != '\0') {
        const auto text = termtest::read_file(dir.file(run.file));
        written = written && text && write_text(folder + "/" + run.file, *text);
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: native_screens OUT_DIR\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    for (const Run& run : kRuns) {
        if (!record(run, out + "/" + run.name)) return 1;
    }
    return 0;
}
