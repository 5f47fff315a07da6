// The six programs' command line, end to end: --help and --version print and
// end, any other argument is refused; neither runs the job nor touches a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "termtest/terminal.h"

namespace {

struct Program {
    const char* name;
    const char* path;
    const char* file;  // the file its job writes, or nullptr
};

const Program kPrograms[] = {
    {"quenby", QUENBY_PATH, nullptr},      {"lumbra", LUMBRA_PATH, nullptr},
    {"skelda", SKELDA_PATH, "prime.txt"},  {"mordan", MORDAN_PATH, nullptr},
    {"tessik", TESSIK_PATH, "prime0.txt"}, {"ravelo", RAVELO_PATH, "prime3.txt"},
};

// The three output files, already there before each run with this text.
const char* const kOutputFiles[] = {"prime.txt", "prime0.txt", "prime3.txt"};
constexpr const char* kOldText = "left as it was\n";

std::string version_text(const Program& p) {
    return std::string(p.name) +
           " (prime-suite) " SUITE_VERSION
           "\n"
           "Copyright (c) 2026 The prime-suite authors\n"
           "MIT License: free to use, change and share; there is no warranty.\n";
}

// The line that refuses `shown` (the argument as the line shows it).
std::string refusal(const Program& p, const std::string& shown) {
    return std::string(p.name) + ": unknown argument \"" + shown + "\"; see \"" + p.name +
           " --help\"\n";
}

// One command line and what it gives: `refused` is the argument as the line
// names it, nullptr for --help and --version alone.
struct Case {
    std::vector<std::string> args;
    const char* refused;
};

const Case kCases[] = {
    {{"--help"}, nullptr},
    {{"--version"}, nullptr},
    {{"--verbose"}, "--verbose"},
    {{"-h"}, "-h"},          // no short forms
    {{"--HELP"}, "--HELP"},  // nor other spellings
    {{"--help=1"}, "--help=1"},
    {{"prime.txt"}, "prime.txt"},
    {{""}, ""},  // an empty argument is an argument too: refused, named as ""
    {{"--help", "--version"}, "--version"},  // one option alone
    {{"x", "--help"}, "x"},                  // the first refused one is named
    {{"a\nb\\"}, "a\\x0ab\\\\"},             // escaped, so that the line stays one line
};

// Standard output or error as the program meant it: a Windows program's text
// mode writes "\r\n" for each line end.
std::string as_written(const std::string& text) {
    if (!termtest::under_wine()) return text;
    std::string plain;
    for (std::size_t i = 0; i < text.size(); i++) {
        if (text.compare(i, 2, "\r\n") != 0) plain += text[i];
    }
    return plain;
}

struct Stamp {
    std::string text;
    struct timespec modified {};
};

// The folder's files, each with its text and time of last change.
std::vector<std::pair<std::string, Stamp>> folder(const termtest::ScratchDir& dir) {
    std::vector<std::pair<std::string, Stamp>> files;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    for (const std::string& name : names) {
        struct stat st {};
        stat(dir.file(name).c_str(), &st);
        files.push_back({name, {termtest::read_file(dir.file(name)).value_or("?"), st.st_mtim}});
    }
    return files;
}

bool same(const std::vector<std::pair<std::string, Stamp>>& a,
          const std::vector<std::pair<std::string, Stamp>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++) {
        if (a[i].first != b[i].first || a[i].second.text != b[i].second.text ||
            a[i].second.modified.tv_sec != b[i].second.modified.tv_sec ||
            a[i].second.modified.tv_nsec != b[i].second.modified.tv_nsec) {
            return false;
        }
    }
    return true;
}

// The help's lines that depend on the program: the usage first, the file it
// writes, the manual page last.
void expect_help(const Program& p, const std::string& out) {
    const std::vector<std::string> lines = termtest::split_lines(out);
    ASSERT_GE(lines.size(), 4u) << out;
    EXPECT_EQ(lines.front(), std::string("Usage: ") + p.name + " [--help | --version]");
    const std::string writes = p.file
                                   ? std::string("It writes ") + p.file + " in the current folder."
                                   : std::string("It writes no file.");
    EXPECT_NE(out.find("\n" + writes + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nWithout arguments it runs; it takes no other arguments"),
              std::string::npos)
        << out;
    EXPECT_EQ(lines.back(), std::string("Manual page: ") + p.name + "(1) (\"man " + p.name +
                                "\"; man/" + p.name + ".1 in the source).");
}

TEST(CommandLine, HelpVersionAndRefusalsTouchNoFile) {
    for (const Program& p : kPrograms) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(p.name) + " " + c.args.front() +
                         (c.args.size() > 1 ? " " + c.args[1] : ""));
            termtest::ScratchDir dir;
            for (const char* name : kOutputFiles) {
                std::FILE* f = std::fopen(dir.file(name).c_str(), "w");
                ASSERT_NE(f, nullptr);
                std::fputs(kOldText, f);
                std::fclose(f);
            }
            const auto before = folder(dir);
            termtest::Options options;
            options.workdir = dir.path();
            options.no_terminal = true;
            const termtest::Result r = termtest::run(p.path, options, c.args);
            ASSERT_FALSE(r.timed_out);
            EXPECT_TRUE(same(folder(dir), before)) << "a file was made, changed or removed";
            if (c.refused) {
                EXPECT_EQ(r.exit_code(), 2);
                EXPECT_EQ(r.output, "");
                EXPECT_EQ(as_written(r.errors), refusal(p, c.refused));
            } else {
                EXPECT_EQ(r.exit_code(), 0);
                EXPECT_EQ(r.errors, "");
                if (c.args[0] == "--help") {
                    expect_help(p, as_written(r.output));
                } else {
                    EXPECT_EQ(as_written(r.output), version_text(p));
                }
            }
        }
    }
}

// In a terminal the help is all the program sends: no screen control, the
// terminal's modes as they were.
TEST(CommandLine, HelpInATerminalIsPlainText) {
    if (termtest::under_wine()) GTEST_SKIP() << "Wine draws its console with control sequences";
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        termtest::ScratchDir dir;
        termtest::Options options;
        options.workdir = dir.path();
        const termtest::Result r = termtest::run(p.path, options, {"--help"});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code(), 0);
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
        EXPECT_EQ(r.rows.front(), std::string("Usage: ") + p.name + " [--help | --version]");
        EXPECT_TRUE(r.line_mode());
    }
}

// Help or version that cannot be delivered end as any lost output does.
TEST(CommandLine, UndeliveredHelpEndsWithStatusOne) {
    if (termtest::under_wine()) GTEST_SKIP() << "no /dev/full for a Windows program";
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        termtest::ScratchDir dir;
        termtest::Options options;
        options.workdir = dir.path();
        options.no_terminal = true;
        options.stdout_file = "/dev/full";
        const termtest::Result r = termtest::run(p.path, options, {"--version"});
        EXPECT_EQ(r.exit_code(), 1);
        EXPECT_EQ(r.errors, "Chyba zapisu na standardni vystup\n");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

}  // namespace
